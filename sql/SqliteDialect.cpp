#include "sql/SqliteDialect.h"

#include "VarnelSpace/StringHelper.h"
#include "sql/ColumnKind.h"
#include "sql/StatementText.h"

namespace vnl::sql {
namespace {

using VarnelSpace::StringHelper;

// The work table a column deletion rebuilds into.
constexpr const char* kWorkTable = "temptemptemp";

// Integer, text and real columns read the same in both statements.
bool appendScalarType(std::string& out, ColumnKind kind, int maxLength, int numPresision) {
    switch (kind) {
        case ColumnKind::Integer:
            out += " integer(" + StringHelper::int2String(numPresision) + ")";
            return true;
        case ColumnKind::Text:
            out += " varchar(" + StringHelper::int2String(maxLength) + ")";
            return true;
        case ColumnKind::Real:
            out += " real(" + StringHelper::int2String(maxLength) + "," + StringHelper::int2String(numPresision) + ")";
            return true;
        default:
            return false;
    }
}

}  // namespace

void SqliteDialect::appendCreateColumnType(std::string& out, int dataType, int maxLength, int numPresision) const {
    const ColumnKind kind = kindOf(dataType);
    if (appendScalarType(out, kind, maxLength, numPresision)) return;
    if (kind == ColumnKind::Blob) out += "  BLOB ";
}

void SqliteDialect::appendAddColumnType(std::string& out, int dataType, int maxLength, int numPresision) const {
    const ColumnKind kind = kindOf(asInstanceColumnCode(dataType));
    if (appendScalarType(out, kind, maxLength, numPresision)) return;
    if (kind == ColumnKind::Blob) out += " blob ";
}

std::string_view SqliteDialect::idColumnDefinition() const { return "ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"; }

std::string SqliteDialect::columnNotes(const std::string&, const std::string&, const std::string&) const { return {}; }

bool SqliteDialect::keepsNames() const { return false; }

std::string SqliteDialect::tableRenameNotes(const std::string&, const std::string&) const { return {}; }

void SqliteDialect::appendInsertValue(std::string& out, std::string_view, int columnType,
                                      const std::string& value) const {
    appendRowValue(out, columnType, value);
}

void SqliteDialect::appendInsertEnd(std::string& out, const std::string& table, bool withRowIdQuery) const {
    out += ");";
    if (withRowIdQuery) {
        out += "select distinct last_insert_rowid() as rowid from ";
        out += table;
        out += ";";
    }
}

// One batch that rebuilds table without the column: the copy keeps ID (its
// values and, through sqlite_sequence, its numbering) and the declared types
// of the other columns; the table is dropped only after its copy is filled.
std::string SqliteDialect::dropColumnStatement(const std::string& table, const std::string&,
                                               const std::vector<DeclaredColumn>& kept) const {
    std::string columnList = "ID";
    std::string definitions(idColumnDefinition());
    for (const DeclaredColumn& column : kept) {
        columnList += ", ";
        appendIdentifier(columnList, column.name);
        definitions += ",  ";
        appendIdentifier(definitions, column.name);
        if (!column.declaredType.empty()) definitions += " " + column.declaredType;
    }
    std::string tableLiteral;
    appendTextLiteral(tableLiteral, table);

    std::string sql;
    sql += std::string("create table ") + kWorkTable + "( " + definitions + ");";
    sql +=
        std::string("insert into ") + kWorkTable + "(" + columnList + ") select " + columnList + " from " + table + ";";
    sql += std::string("delete from sqlite_sequence where name = '") + kWorkTable + "';";
    sql += std::string("insert into sqlite_sequence(name, seq) select '") + kWorkTable +
           "', seq from sqlite_sequence where name = " + tableLiteral + " COLLATE NOCASE;";
    sql += "drop table  " + table + ";";
    sql += std::string("alter table ") + kWorkTable + " rename to " + table + ";";
    return sql;
}

std::string SqliteDialect::tableColumnsQuery(const std::string& table) const {
    return "PRAGMA table_info(" + table + ")";
}

std::string SqliteDialect::integerLiteralOf(const std::string& column) const { return "quote(" + column + ")"; }

std::string_view SqliteDialect::schemaQuery() const {
    return "select m.name, p.cid, p.name, p.type, p.pk from sqlite_master m, "
           "pragma_table_info(m.name) p where m.type = 'table' order by m.rowid, p.cid";
}

void SqliteDialect::appendName(std::string& out, std::string_view name) const { appendIdentifier(out, name); }

const Dialect& sqliteDialect() {
    static const SqliteDialect dialect;
    return dialect;
}

std::string SqliteDialect::creationOrder(std::string_view) const { return ""; }

}  // namespace vnl::sql
