// Commands that make or describe an instance file: create and info.

#include <filesystem>
#include <system_error>

#include "Commands.h"
#include "InstanceFile.h"
#include "ModelLookup.h"
#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {
namespace {

// Drops a schema the tool found missing and then made, with whatever the failed call left in it.
void dropSchema(VarnelSpace::VNLSession& session, const std::string& schema) {
    session.addSqlStr("DROP SCHEMA IF EXISTS " + quotedName(schema) + " CASCADE;");
    // The creation's failure is what is reported.
    static_cast<void>(session.commit());
}

}  // namespace

CreateReport runCreate(Workspace& work, const CreateArgs& args) {
    CreateReport report;
    report.model = argumentToUtf8(args.model);
    report.version = args.version;
    const FilePath path = work.path(args.file);
    report.file = path.shown;
    if (work.exists(path)) {
        throw Failure{kExitFailed, path.onServer ? path.shown + " exists already on the server (schema " + path.schema +
                                                       "); create makes a new one only"
                                                 : path.shown + " exists already; create makes a new file only"};
    }
    auto catalogue = work.openCatalogue();
    VarnelSpace::MetaDataManager meta(catalogue.get());
    const VarnelSpace::MEntityModel found = requireVersion(meta, report.model, args.version);
    require("reading the tables of " + report.model + " version " + std::to_string(args.version),
            meta.getMTableListByEntityModelId(found.ID, report.tables));
    if (report.tables.empty()) {
        throw Failure{kExitFailed, report.model + " version " + std::to_string(args.version) + " has no tables"};
    }

    VarnelSpace::InstanceDataManager creator(catalogue.get(), VarnelSpace::CacheMode::OnDemand);
    VarnelSpace::IEntityModel info;
    info.Name = toGbk(report.model);
    info.Version = args.version;
    info.location = path.library;
    VarnelSpace::VNLSession* made = nullptr;
    const VarnelSpace::ResultMsg created = creator.createEntityModelInstance_Create(info, made, 1);
    std::unique_ptr<VarnelSpace::VNLSession> instance(made);
    if (created.code != 0 || !instance) {
        // A file or schema the call made but did not finish is no instance file.
        instance.reset();
        std::error_code error;
        if (path.onServer) {
            dropSchema(*catalogue, path.schema);
        } else {
            std::filesystem::remove(fsPath(path.native), error);
        }
        throw libraryFailure("creating " + path.shown, created);
    }
    return report;
}

InfoReport runInfo(Workspace& work, const InfoArgs& args) {
    InfoReport report;
    const FilePath path = work.path(args.file);
    report.file = path.shown;
    auto session = work.openFile(path);
    VarnelSpace::InstanceDataManager reader(session.get(), VarnelSpace::CacheMode::OnDemand);
    const auto tables = fileTables(reader, path);
    report.info = instanceInfo(reader, tables, path);
    for (const VarnelSpace::IFileTable& table : tables) {
        if (table.name != kInfoTableName)
            report.tables.push_back(TableRows{table.name, rowCount(reader, table.name, path.onServer)});
    }
    return report;
}

}  // namespace vnl::tool
