#include "instance/SchemaStatements.h"

#include "VarnelSpace/StringHelper.h"
#include "instance/ColumnTypes.h"

namespace vnl::instance {

using VarnelSpace::MNormalColumn;
using VarnelSpace::MTable;
using VarnelSpace::StringHelper;

namespace {

// SQLite keeps a declared type without the blanks around it.
std::string withoutBlanks(std::string text) {
    StringHelper::TrimLeftSpace(text);
    StringHelper::TrimRightSpace(text);
    return text;
}

}  // namespace

std::string declaredName(std::string innerName, const std::string& name) {
    StringHelper::TrimLeftSpace(innerName);
    StringHelper::TrimRightSpace(innerName);
    return innerName.empty() ? name : innerName;
}

std::string createTableStatement(const MTable& table, const std::list<MNormalColumn>& columns) {
    std::string sql = "CREATE TABLE " + declaredName(table.innerName, table.Name);
    if (columns.empty()) return sql + "( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT );";
    sql += "( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, ";
    bool first = true;
    for (const MNormalColumn& column : columns) {
        if (!first) sql += ",  ";
        first = false;
        sql += declaredName(column.innerName, column.Name);
        appendCreateColumnType(sql, column.DataType, column.MaxLength, column.NumPresision);
    }
    return sql + ");";
}

std::string addColumnStatement(const std::string& table, const MNormalColumn& column) {
    std::string sql = "alter table " + table + " add column " + column.innerName;
    appendAddColumnType(sql, column.DataType, column.MaxLength, column.NumPresision);
    return sql + ";";
}

std::string createdDeclaredType(const MNormalColumn& column) {
    std::string type;
    appendCreateColumnType(type, column.DataType, column.MaxLength, column.NumPresision);
    return withoutBlanks(type);
}

std::string addedDeclaredType(const MNormalColumn& column) {
    std::string type;
    appendAddColumnType(type, column.DataType, column.MaxLength, column.NumPresision);
    return withoutBlanks(type);
}

}  // namespace vnl::instance
