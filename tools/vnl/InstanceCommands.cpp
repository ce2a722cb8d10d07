// Commands that make or describe an instance file: create and info.

#include <filesystem>
#include <system_error>

#include "Commands.h"
#include "InstanceFile.h"
#include "ModelLookup.h"
#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {

CreateReport runCreate(Workspace& work, const CreateArgs& args) {
    CreateReport report;
    report.model = argumentToUtf8(args.model);
    report.version = args.version;
    const FilePath path = work.path(args.file);
    report.file = path.shown;
    std::error_code error;
    if (std::filesystem::exists(fsPath(path.native), error)) {
        throw Failure{kExitFailed, path.shown + " exists already; create makes a new file only"};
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
        // A file the call made but did not finish is no instance file.
        instance.reset();
        std::filesystem::remove(fsPath(path.native), error);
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
        if (table.name != kInfoTableName) report.tables.push_back(TableRows{table.name, rowCount(reader, table.name)});
    }
    return report;
}

}  // namespace vnl::tool
