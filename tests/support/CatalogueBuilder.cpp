#include "support/CatalogueBuilder.h"

#include <gtest/gtest.h>

#include "VarnelSpace/ResultMsg.h"
#include "VarnelSpace/StringHelper.h"

namespace vnl::test {

using VarnelSpace::MEntityModel;
using VarnelSpace::MNormalColumn;
using VarnelSpace::MTable;
using VarnelSpace::ResultMsg;

namespace {

// The id an add operation reports in its message.
int addedId(const ResultMsg& added) {
    EXPECT_EQ(added.code, 0) << added.message;
    return VarnelSpace::StringHelper::string2int(added.message);
}

}  // namespace

MEntityModel CatalogueBuilder::addModelVersion(const std::string& name) {
    int maxVersion = 0;
    _catalogue->getCurrMaxVersionNoFromDB(maxVersion, name);
    if (maxVersion > 0) {
        MEntityModel highest;
        _catalogue->getEntityModelByVersion(maxVersion, name, highest);
        EXPECT_EQ(_catalogue->lockEntityModelVersion(highest.ID).code, 0);
    }
    MEntityModel model;
    model.Name = name;
    ResultMsg added = _catalogue->addEntityModel(model);
    EXPECT_EQ(added.code, 0) << added.message;
    EXPECT_EQ(model.Version, maxVersion + 1);
    return model;
}

int CatalogueBuilder::addTable(int modelId, const std::string& name, const std::string& innerName,
                               int version, int addVersion) {
    MTable table;
    table.Name = name;
    table.innerName = innerName;
    table.Version = version;
    table.addVersion = addVersion;
    table.T_M_EntityModelID = modelId;
    return addedId(_catalogue->addMTable(table));
}

void CatalogueBuilder::linkTable(int tableId, int modelId) {
    MTable table;
    _catalogue->getMTableById(tableId, table);
    ASSERT_EQ(table.ID, tableId);
    // The record read holds stored text (UTF-8); it is written back as the host's GBK.
    for (std::string* text : {&table.Name, &table.Description, &table.DisplayName, &table.innerName}) {
        *text = VarnelSpace::StringHelper::UTF8ToGBK(*text);
    }
    table.T_M_EntityModelID = modelId;
    ResultMsg linked = _catalogue->addMTable(table);
    ASSERT_EQ(linked.code, 0) << linked.message;
}

MNormalColumn CatalogueBuilder::columnRecord(int tableId, const std::string& name,
                                             const std::string& innerName, int dataType,
                                             int addVersion) {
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
    return addedId(_catalogue->addMNormalColumn(column));
}

}  // namespace vnl::test
