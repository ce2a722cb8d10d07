// Commands that make or describe an instance file: create and info.

#include <filesystem>
#include <system_error>

#include "Commands.h"
#include "FileSchema.h"
#include "ModelLookup.h"
#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {

int runCreate(Workspace& work, const std::string& model, int version, const std::string& file) {
    const std::string modelName = argumentToUtf8(model);
    const FilePath path = work.path(file);
    std::error_code error;
    if (std::filesystem::exists(fsPath(path.native), error)) {
        throw Failure{kExitFailed, path.shown + " exists already; create makes a new file only"};
    }
    auto catalogue = work.openCatalogue();
    VarnelSpace::MetaDataManager meta(catalogue.get());
    const VarnelSpace::MEntityModel found = requireVersion(meta, modelName, version);
    std::list<VarnelSpace::MTable> tables;
    require("reading the tables of " + modelName, meta.getMTableListByEntityModelId(found.ID, tables));
    if (tables.empty()) {
        throw Failure{kExitFailed, modelName + " version " + std::to_string(version) + " has no tables"};
    }

    VarnelSpace::InstanceDataManager creator(catalogue.get(), 0);
    VarnelSpace::IEntityModel info;
    info.Name = toGbk(modelName);
    info.Version = version;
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

    Output& out = work.out();
    if (out.json()) {
        Json names = Json::array();
        for (const auto& t : tables) names.push_back(shown(t.innerName));
        out.document(Json{{"file", path.shown}, {"model", modelName}, {"version", version}, {"tables", names}});
    } else {
        out.line("created " + path.shown + ": " + modelName + " version " + std::to_string(version) + ", " +
                 std::to_string(tables.size()) + (tables.size() == 1 ? " table" : " tables"));
    }
    return kExitOk;
}

int runInfo(Workspace& work, const std::string& file) {
    const FilePath path = work.path(file);
    auto session = work.openFile(path);
    VarnelSpace::InstanceDataManager reader(session.get(), 0);
    if (!hasTable(reader, kInfoTableName, path.shown) || rowCount(reader, kInfoTableName) == "0") {
        throw Failure{kExitFailed, path.shown + " is no instance file: it has no information row"};
    }
    VarnelSpace::IEntityModel info;
    require("reading the information row of " + path.shown, reader.getEntityModelInstanceInfo(info));
    const std::vector<std::string> tables = dataTables(reader, path.shown);
    std::vector<std::string> counts;
    for (const std::string& t : tables) counts.push_back(rowCount(reader, t));

    Output& out = work.out();
    if (out.json()) {
        Json list = Json::array();
        for (std::size_t i = 0; i < tables.size(); ++i) {
            list.push_back(Json{{"name", shown(tables[i])}, {"rows", std::stoll(counts[i])}});
        }
        out.document(Json{{"file", path.shown},
                          {"info",
                           {{"name", shown(info.Name)},
                            {"version", info.Version},
                            {"checkCode", shown(info.CheckCode)},
                            {"type", shown(info.type)},
                            {"description", shown(info.description)},
                            {"isEncrypted", info.isEncrypted},
                            {"location", shown(info.location)},
                            {"projectGuid", shown(info.MProjectGUID)},
                            {"vnsVersion", shown(info.M_VNSVersion)}}},
                          {"tables", list}});
        return kExitOk;
    }
    Table fields({"FIELD", "VALUE"});
    fields.add({"name", shown(info.Name)});
    fields.add({"version", std::to_string(info.Version)});
    fields.add({"check code", shown(info.CheckCode)});
    fields.add({"type", shown(info.type)});
    fields.add({"description", shown(info.description)});
    fields.add({"encrypted", yesNo(info.isEncrypted)});
    fields.add({"location", shown(info.location)});
    fields.add({"project GUID", shown(info.MProjectGUID)});
    fields.add({"VNS version", shown(info.M_VNSVersion)});
    out.line(path.shown);
    fields.print(out, "  ");
    out.line("");
    Table rows({"TABLE", "ROWS"});
    for (std::size_t i = 0; i < tables.size(); ++i) rows.add({shown(tables[i]), counts[i]});
    rows.print(out, "  ");
    return kExitOk;
}

}  // namespace vnl::tool
