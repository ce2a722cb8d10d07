#include "support/CatalogueBuilder.h"

#include <cstdio>
#include <cstdlib>

#include "VarnelSpace/ResultMsg.h"
#include "VarnelSpace/StringHelper.h"

namespace vnl::test {

using VarnelSpace::MEntityModel;
using VarnelSpace::MNormalColumn;
using VarnelSpace::MTable;
using VarnelSpace::ResultMsg;

namespace {

void stopProgram(const std::string& what) {
    std::fprintf(stderr, "catalogue builder: %s\n", what.c_str());
    std::abort();
}

CatalogueBuilder::FailureHandler g_onFailure = stopProgram;

void fail(const std::string& what) { g_onFailure(what); }

// The id an add operation reports in its message.
int addedId(const ResultMsg& added, const std::string& what) {
    if (added.code != 0) fail(what + ": " + std::to_string(added.code) + " " + added.message);
    return VarnelSpace::StringHelper::string2int(added.message);
}

}  // namespace

void CatalogueBuilder::onFailure(FailureHandler handler) { g_onFailure = handler; }

void CatalogueBuilder::check(const ResultMsg& result, const std::string& what) {
    if (result.code != 0) fail(what + ": " + std::to_string(result.code) + " " + result.message);
}

MEntityModel CatalogueBuilder::addModelVersion(const std::string& name, const std::string& description) {
    int maxVersion = 0;
    _catalogue->getCurrMaxVersionNoFromDB(maxVersion, name);
    if (maxVersion > 0) {
        MEntityModel highest;
        _catalogue->getEntityModelByVersion(maxVersion, name, highest);
        check(_catalogue->lockEntityModelVersion(highest.ID), "lock version of " + name);
    }
    MEntityModel model;
    model.Name = name;
    model.Description = description;
    check(_catalogue->addEntityModel(model), "add model " + name);
    if (model.Version != maxVersion + 1) {
        fail("model " + name + " got version " + std::to_string(model.Version) + ", not " +
             std::to_string(maxVersion + 1));
    }
    return model;
}

int CatalogueBuilder::addTable(int modelId, const std::string& name, const std::string& innerName, int version,
                               int addVersion) {
    MTable table;
    table.Name = name;
    table.innerName = innerName;
    table.Version = version;
    table.addVersion = addVersion;
    table.T_M_EntityModelID = modelId;
    return addedId(_catalogue->addMTable(table), "add table " + name);
}

void CatalogueBuilder::linkTable(int tableId, int modelId) {
    MTable table;
    _catalogue->getMTableById(tableId, table);
    if (table.ID != tableId) return fail("no table " + std::to_string(tableId) + " to link");
    // The record read holds stored text (UTF-8); it is written back as the host's GBK.
    for (std::string* text : {&table.Name, &table.Description, &table.DisplayName, &table.innerName}) {
        *text = VarnelSpace::StringHelper::UTF8ToGBK(*text);
    }
    table.T_M_EntityModelID = modelId;
    check(_catalogue->addMTable(table), "link table " + std::to_string(tableId));
}

MNormalColumn CatalogueBuilder::columnRecord(int tableId, const std::string& name, const std::string& innerName,
                                             int dataType, int addVersion) {
    MNormalColumn column;
    column.Name = name;
    column.innerName = innerName;
    column.Version = addVersion;
    column.addVersion = addVersion;
    column.DataType = dataType;
    column.T_M_EntityTableID = tableId;
    return column;
}

int CatalogueBuilder::addColumn(const MNormalColumn& column) {
    return addedId(_catalogue->addMNormalColumn(column), "add column " + column.Name);
}

}  // namespace vnl::test
