#include "FileSchema.h"

#include "Report.h"
#include "Text.h"

namespace vnl::tool {
namespace {

using VarnelSpace::IQueryCondition;
using VarnelSpace::ITableData;

std::list<ITableData> query(VarnelSpace::InstanceDataManager& file, const std::string& from,
                            const std::vector<VarnelSpace::MNormalColumn>& columns,
                            std::list<IQueryCondition> conditions, VarnelSpace::IOrderClause* order,
                            const std::string& what) {
    std::list<ITableData> rows;
    require(what, file.getITableData(from, columns, std::move(conditions), rows, order));
    return rows;
}

int affinityKind(const std::string& declared) {
    const std::string upper = VarnelSpace::StringHelper::strToUpper(declared);
    if (upper.find("INT") != std::string::npos) return 1;
    if (upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos ||
        upper.find("TEXT") != std::string::npos) {
        return 2;
    }
    if (upper.find("BLOB") != std::string::npos || upper.find_first_not_of(' ') == std::string::npos) return 6;
    if (upper.find("REAL") != std::string::npos || upper.find("FLOA") != std::string::npos ||
        upper.find("DOUB") != std::string::npos) {
        return 3;
    }
    return 2;
}

std::vector<std::string> allTables(VarnelSpace::InstanceDataManager& file, const std::string& shownPath) {
    VarnelSpace::IOrderClause made{"asc", "rowid"};
    const auto rows = query(file, "sqlite_master", {selectedColumn("name", 2)},
                            {IQueryCondition{"type", " = ", "'table'", " and "},
                             IQueryCondition{"name", " not like ", "'sqlite\\_%' escape '\\'", ""}},
                            &made, "reading the tables of " + shownPath);
    std::vector<std::string> names;
    for (const ITableData& row : rows) names.push_back(row.columnValues[0]);
    return names;
}

}  // namespace

VarnelSpace::MNormalColumn selectedColumn(const std::string& sqlText, int dataType) {
    VarnelSpace::MNormalColumn column;
    column.innerName = sqlText;
    column.DataType = dataType;
    return column;
}

std::vector<std::string> dataTables(VarnelSpace::InstanceDataManager& file, const std::string& shownPath) {
    std::vector<std::string> names;
    for (std::string& name : allTables(file, shownPath)) {
        if (name != kInfoTableName) names.push_back(std::move(name));
    }
    return names;
}

bool hasTable(VarnelSpace::InstanceDataManager& file, const std::string& name, const std::string& shownPath) {
    for (const std::string& table : allTables(file, shownPath)) {
        if (table == name) return true;
    }
    return false;
}

std::vector<FileColumn> tableColumns(VarnelSpace::InstanceDataManager& file, const std::string& table) {
    const auto rows = query(file, "pragma_table_info(" + textLiteral(table) + ")",
                            {selectedColumn("name", 2), selectedColumn("type", 2)}, {}, nullptr,
                            "reading the columns of " + shown(table));
    std::vector<FileColumn> columns;
    for (const ITableData& row : rows) {
        columns.push_back(FileColumn{row.columnValues[0], row.columnValues[1], affinityKind(row.columnValues[1])});
    }
    return columns;
}

std::string rowCount(VarnelSpace::InstanceDataManager& file, const std::string& table) {
    const auto rows = query(file, quotedName(table), {selectedColumn("count(*)", 2)}, {}, nullptr,
                            "counting the rows of " + shown(table));
    return rows.empty() ? "0" : rows.front().columnValues[0];
}

}  // namespace vnl::tool
