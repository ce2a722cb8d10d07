#include "instance/SchemaStatements.h"

#include "VarnelSpace/StringHelper.h"

namespace vnl::instance {

using VarnelSpace::MNormalColumn;
using VarnelSpace::MTable;
using VarnelSpace::StringHelper;

namespace {

// SQLite keeps a declared type without the blanks around it, and a
// standard type name (ANY, BLOB, INT, INTEGER, REAL, TEXT) in capitals.
std::string asSqliteRecordsIt(std::string text) {
    StringHelper::TrimLeftSpace(text);
    StringHelper::TrimRightSpace(text);
    std::string upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const char* standard : {"ANY", "BLOB", "INT", "INTEGER", "REAL", "TEXT"}) {
        if (upper == standard) return upper;
    }
    return text;
}

}  // namespace

std::string declaredName(std::string innerName, const std::string& name) {
    StringHelper::TrimLeftSpace(innerName);
    StringHelper::TrimRightSpace(innerName);
    return innerName.empty() ? name : innerName;
}

std::string createTableStatement(const vnl::sql::Dialect& dialect, const MTable& table,
                                 const std::list<MNormalColumn>& columns) {
    const std::string name = declaredName(table.innerName, table.Name);
    std::string sql = "CREATE TABLE " + name;
    sql += "( ";
    sql += dialect.idColumnDefinition();
    if (columns.empty()) return sql + " );" + dialect.columnNotes(name, "ID", "INTEGER");
    sql += ", ";
    std::string notes = dialect.columnNotes(name, "ID", "INTEGER");
    bool first = true;
    for (const MNormalColumn& column : columns) {
        if (!first) sql += ",  ";
        first = false;
        const std::string columnName = declaredName(column.innerName, column.Name);
        sql += columnName;
        dialect.appendCreateColumnType(sql, column.DataType, column.MaxLength, column.NumPresision);
        // A name falling back to Name may hold blanks around it, no part of it.
        std::string spelled = columnName;
        StringHelper::TrimSpace(spelled);
        notes += dialect.columnNotes(name, spelled, createdDeclaredType(column));
    }
    return sql + ");" + notes;
}

std::string addColumnStatement(const vnl::sql::Dialect& dialect, const std::string& table,
                               const MNormalColumn& column) {
    std::string sql = "alter table " + table + " add column " + column.innerName;
    dialect.appendAddColumnType(sql, column.DataType, column.MaxLength, column.NumPresision);
    return sql + ";" + dialect.columnNotes(table, column.innerName, addedDeclaredType(column));
}

std::string createdDeclaredType(const MNormalColumn& column) {
    std::string type;
    vnl::sql::sqliteDialect().appendCreateColumnType(type, column.DataType, column.MaxLength, column.NumPresision);
    return asSqliteRecordsIt(type);
}

std::string addedDeclaredType(const MNormalColumn& column) {
    std::string type;
    vnl::sql::sqliteDialect().appendAddColumnType(type, column.DataType, column.MaxLength, column.NumPresision);
    return asSqliteRecordsIt(type);
}

}  // namespace vnl::instance
