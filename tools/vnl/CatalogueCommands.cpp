// Commands on the catalogue: its model versions, and the tables and columns of one version.

#include <map>

#include "Commands.h"
#include "ModelLookup.h"
#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {
namespace {

using VarnelSpace::MEntityModel;
using VarnelSpace::MNormalColumn;
using VarnelSpace::MTable;

std::string versionText(int version) { return version > 0 ? std::to_string(version) : "-"; }

std::string changeName(int kind) {
    static const char* const kNames[] = {"table added",   "table removed",  "column added",
                                         "column removed", "column changed", "table changed"};
    return kind >= 1 && kind <= 6 ? kNames[kind - 1] : "change " + std::to_string(kind);
}

}  // namespace

int runModels(Workspace& work) {
    auto catalogue = work.openCatalogue();
    VarnelSpace::MetaDataManager meta(catalogue.get());
    std::list<MEntityModel> models;
    require("reading the model versions", meta.getEntityModelList(models));

    Output& out = work.out();
    if (out.json()) {
        Json list = Json::array();
        for (const MEntityModel& m : models) {
            list.push_back(Json{{"id", m.ID},
                                {"name", shown(m.Name)},
                                {"version", m.Version},
                                {"type", m.Type},
                                {"locked", m.isVersionLocked != 0},
                                {"released", m.isReleased != 0},
                                {"deleted", m.isDeleted != 0},
                                {"displayName", shown(m.DisplayName)}});
        }
        out.document(Json{{"catalogue", work.cataloguePath().shown}, {"models", list}});
        return kExitOk;
    }
    if (models.empty()) {
        out.line("no model versions in " + work.cataloguePath().shown);
        return kExitOk;
    }
    Table table({"ID", "NAME", "VERSION", "TYPE", "LOCKED", "RELEASED", "DELETED", "DISPLAY NAME"});
    for (const MEntityModel& m : models) {
        table.add({std::to_string(m.ID), shown(m.Name), std::to_string(m.Version), std::to_string(m.Type),
                   yesNo(m.isVersionLocked), yesNo(m.isReleased), yesNo(m.isDeleted), shown(m.DisplayName)});
    }
    table.print(out);
    return kExitOk;
}

int runTables(Workspace& work, const std::string& model, int version) {
    const std::string modelName = argumentToUtf8(model);
    auto catalogue = work.openCatalogue();
    VarnelSpace::MetaDataManager meta(catalogue.get());
    requireVersion(meta, modelName, version);
    VarnelSpace::MMetaDataSet set;
    const VarnelSpace::ResultMsg read = meta.getMetaDataByVersion(version, toGbk(modelName), set);
    require("reading " + modelName + " version " + std::to_string(version), read);

    std::map<int, std::vector<const MNormalColumn*>> columnsOf;
    for (const MNormalColumn& c : set.columnList) columnsOf[c.T_M_EntityTableID].push_back(&c);

    Output& out = work.out();
    if (out.json()) {
        Json tables = Json::array();
        for (const MTable& t : set.tableList) {
            Json columns = Json::array();
            for (const MNormalColumn* c : columnsOf[t.ID]) {
                columns.push_back(Json{{"id", c->ID},
                                       {"name", shown(c->Name)},
                                       {"innerName", shown(c->innerName)},
                                       {"kind", c->DataType},
                                       {"kindName", columnKindName(c->DataType)},
                                       {"maxLength", c->MaxLength},
                                       {"minLength", c->MinLength},
                                       {"numLength", c->NumLength},
                                       {"precision", c->NumPresision},
                                       {"addVersion", c->addVersion},
                                       {"delVersion", c->delVersion}});
            }
            tables.push_back(Json{{"id", t.ID},
                                  {"name", shown(t.Name)},
                                  {"innerName", shown(t.innerName)},
                                  {"displayName", shown(t.DisplayName)},
                                  {"addVersion", t.addVersion},
                                  {"delVersion", t.delVersion},
                                  {"columns", columns}});
        }
        out.document(Json{{"model", modelName}, {"version", version}, {"tables", tables}});
        return kExitOk;
    }

    out.line(modelName + " version " + std::to_string(version) + ": " + std::to_string(set.tableList.size()) +
             (set.tableList.size() == 1 ? " table" : " tables"));
    for (const MTable& t : set.tableList) {
        out.line("");
        std::string heading = shown(t.Name) + " (inner name " + shown(t.innerName) + ", added in " +
                              versionText(t.addVersion);
        if (t.delVersion > 0) heading += ", deleted in " + versionText(t.delVersion);
        out.line(heading + ")");
        if (columnsOf[t.ID].empty()) {
            out.line("  (no columns)");
            continue;
        }
        Table columns({"INNER NAME", "NAME", "KIND", "MAX LEN", "MIN LEN", "NUM LEN", "PRECISION", "ADDED",
                       "DELETED"});
        for (const MNormalColumn* c : columnsOf[t.ID]) {
            columns.add({shown(c->innerName), shown(c->Name), columnKindName(c->DataType), std::to_string(c->MaxLength),
                         std::to_string(c->MinLength), std::to_string(c->NumLength),
                         std::to_string(c->NumPresision), versionText(c->addVersion), versionText(c->delVersion)});
        }
        columns.print(out, "  ");
    }
    return kExitOk;
}

int runDiff(Workspace& work, const std::string& model, int from, int to) {
    const std::string modelName = argumentToUtf8(model);
    auto catalogue = work.openCatalogue();
    VarnelSpace::MetaDataManager meta(catalogue.get());
    std::list<VarnelSpace::IVersionChange> changes;
    require("comparing " + modelName + " version " + std::to_string(from) + " with " + std::to_string(to),
            meta.diffVersions(toGbk(modelName), from, to, changes));

    Output& out = work.out();
    if (out.json()) {
        Json list = Json::array();
        for (const auto& change : changes) {
            list.push_back(Json{{"kind", change.kind},
                                {"change", changeName(change.kind)},
                                {"table", shown(change.tableName)},
                                {"tableInnerName", shown(change.tableInnerName)},
                                {"column", shown(change.columnName)},
                                {"columnInnerName", shown(change.columnInnerName)},
                                {"detail", shown(change.detail)}});
        }
        out.document(Json{{"model", modelName}, {"from", from}, {"to", to}, {"changes", list}});
    } else if (changes.empty()) {
        out.line(modelName + ": no changes from version " + std::to_string(from) + " to " + std::to_string(to));
    } else {
        out.line(modelName + " version " + std::to_string(from) + " -> " + std::to_string(to) + ": " +
                 std::to_string(changes.size()) + (changes.size() == 1 ? " change" : " changes"));
        Table table({"CHANGE", "TABLE", "TABLE INNER", "COLUMN", "COLUMN INNER", "DETAIL"});
        for (const auto& change : changes) {
            table.add({changeName(change.kind), shown(change.tableName), shown(change.tableInnerName),
                       shown(change.columnName), shown(change.columnInnerName), shown(change.detail)});
        }
        table.print(out, "  ");
    }
    return changes.empty() ? kExitOk : kExitFailed;
}

}  // namespace vnl::tool
