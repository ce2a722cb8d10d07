#include "InstanceFile.h"

#include "Text.h"

namespace vnl::tool {
namespace {

bool isSqliteTable(const std::string& name) { return name.size() >= 7 && sameSqlName(name.substr(0, 7), "sqlite_"); }

template <typename Part>
const Part* findNamed(const std::list<Part>& parts, const std::string& name) {
    for (const Part& part : parts) {
        if (part.name == name) return &part;
    }
    for (const Part& part : parts) {
        if (sameSqlName(part.name, name)) return &part;
    }
    return nullptr;
}

}  // namespace

bool sameSqlName(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

VarnelSpace::MNormalColumn selectedColumn(const std::string& sqlText, int dataType) {
    VarnelSpace::MNormalColumn column;
    column.innerName = sqlText;
    column.DataType = dataType;
    return column;
}

std::list<VarnelSpace::IFileTable> fileTables(VarnelSpace::InstanceDataManager& file, const FilePath& path) {
    std::list<VarnelSpace::IFileTable> tables;
    require("reading the tables of " + path.shown, file.getFileSchema(tables));
    tables.remove_if([](const VarnelSpace::IFileTable& table) { return isSqliteTable(table.name); });
    return tables;
}

const VarnelSpace::IFileTable* findTable(const std::list<VarnelSpace::IFileTable>& tables, const std::string& name) {
    return findNamed(tables, name);
}

const VarnelSpace::IFileColumn* findColumn(const VarnelSpace::IFileTable& table, const std::string& name) {
    return findNamed(table.columns, name);
}

long long rowCount(VarnelSpace::InstanceDataManager& file, const std::string& table, bool onServer) {
    long long count = 0;
    const auto onRow = [&](const VarnelSpace::ITableData& row) {
        count = std::stoll(row.columnValues[0]);
        return false;
    };
    require(
        "counting the rows of " + shown(table),
        file.forEachITableData(quotedName(table, onServer),
                               {selectedColumn("count(*)", VarnelSpace::ColumnKindCode::Text)}, {}, nullptr, onRow));
    return count;
}

VarnelSpace::IEntityModel instanceInfo(VarnelSpace::InstanceDataManager& file,
                                       const std::list<VarnelSpace::IFileTable>& tables, const FilePath& path) {
    if (findTable(tables, kInfoTableName) == nullptr || rowCount(file, kInfoTableName, path.onServer) == 0) {
        throw Failure{kExitFailed, path.shown + " is no instance file: it has no information row"};
    }
    VarnelSpace::IEntityModel info;
    require("reading the information row of " + path.shown, file.getEntityModelInstanceInfo(info));
    return info;
}

}  // namespace vnl::tool
