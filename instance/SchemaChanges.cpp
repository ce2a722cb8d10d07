// Schema changes of an instance database, each committed at once, and the
// column list of a table as the database reports it.

#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "instance/FileSchema.h"
#include "instance/SchemaStatements.h"
#include "sql/ColumnKind.h"
#include "sql/NoSession.h"
#include "sql/StatementText.h"

namespace VarnelSpace {
namespace {

// The work table a column deletion rebuilds into.
constexpr const char* kWorkTable = "temptemptemp";

using vnl::instance::FileColumn;
using vnl::instance::isIdColumn;

// Kind code of a declared type: the text before "(", upper-cased; -1 for any other type.
int kindOfDeclaredType(const std::string& declaredType) {
    using vnl::sql::ColumnKind;
    std::vector<std::string> pieces = StringHelper::splitString(declaredType, "(");
    if (pieces.empty() || declaredType[0] == '(') return -1;
    const std::string base = StringHelper::strToUpper(pieces.front());
    if (base == "INTEGER") return vnl::sql::codeOf(ColumnKind::Integer);
    if (base == "VARCHAR") return vnl::sql::codeOf(ColumnKind::Text);
    if (base == "REAL") return vnl::sql::codeOf(ColumnKind::Real);
    return -1;
}

// One batch that rebuilds table without the column: the copy keeps ID (its
// values and, through sqlite_sequence, its numbering) and the declared types
// of the other columns; the table is dropped only after its copy is filled.
std::string rebuildWithoutColumn(const std::string& table,
                                 const std::vector<FileColumn>& kept) {
    std::string columnList = "ID";
    std::string definitions = "ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT";
    for (const FileColumn& column : kept) {
        columnList += ", ";
        vnl::sql::appendIdentifier(columnList, column.name);
        definitions += ",  ";
        vnl::sql::appendIdentifier(definitions, column.name);
        if (!column.declaredType.empty()) definitions += " " + column.declaredType;
    }
    std::string tableLiteral;
    vnl::sql::appendTextLiteral(tableLiteral, table);

    std::string sql;
    sql += std::string("create table ") + kWorkTable + "( " + definitions + ");";
    sql += std::string("insert into ") + kWorkTable + "(" + columnList + ") select " + columnList +
           " from " + table + ";";
    sql += std::string("delete from sqlite_sequence where name = '") + kWorkTable + "';";
    sql += std::string("insert into sqlite_sequence(name, seq) select '") + kWorkTable +
           "', seq from sqlite_sequence where name = " + tableLiteral + " COLLATE NOCASE;";
    sql += "drop table  " + table + ";";
    sql += std::string("alter table ") + kWorkTable + " rename to " + table + ";";
    return sql;
}

ResultMsg commitNow(VNLSession* session, std::string sql) {
    session->addSqlStr(std::move(sql));
    return session->commit();
}

}  // namespace

ResultMsg InstanceDataManager::renameTableInstance(std::string table, std::string newName) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    return commitNow(_pSession, "alter table " + table + " rename to " + newName + ";");
}

ResultMsg InstanceDataManager::addNormalColumnInstance(std::string table, MNormalColumn column) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    return commitNow(_pSession, vnl::instance::addColumnStatement(table, column));
}

ResultMsg InstanceDataManager::renameNormalColumnInstance(std::string table, std::string column,
                                                          std::string newName) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    return commitNow(_pSession,
                     "alter table " + table + " rename column " + column + " to " + newName + ";");
}

ResultMsg InstanceDataManager::delTableInstance(std::string table) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    return commitNow(_pSession, "drop table " + table + ";");
}

ResultMsg InstanceDataManager::delNormalColumnInstance(std::string table, std::string column) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    if (isIdColumn(column)) return ResultMsg{1, "ID 列不能删除：" + table + "." + column};

    std::vector<FileColumn> declared;
    ResultMsg read = vnl::instance::readTableColumns(_pSession, table, declared);
    if (read.code != 0) return read;

    std::vector<FileColumn> kept;
    bool found = false;
    for (const FileColumn& candidate : declared) {
        if (isIdColumn(candidate.name)) continue;
        if (candidate.name == column) {
            found = true;
        } else {
            kept.push_back(candidate);
        }
    }
    if (!found) return ResultMsg{1, "表中没有要删除的列：" + table + "." + column};

    return commitNow(_pSession, rebuildWithoutColumn(table, kept));
}

ResultMsg InstanceDataManager::alterStringNormalColumnLength(std::string, std::string, int) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    return ResultMsg{};
}

ResultMsg InstanceDataManager::getColumnInfo(std::string table, std::list<MNormalColumn>& columns) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    std::vector<FileColumn> declared;
    ResultMsg result = vnl::instance::readTableColumns(_pSession, table, declared);
    for (const FileColumn& column : declared) {
        if (isIdColumn(column.name)) continue;
        MNormalColumn& record = columns.emplace_back();
        record.ID = column.position;
        record.innerName = column.name;
        record.DataType = kindOfDeclaredType(column.declaredType);
    }
    return result;
}

}  // namespace VarnelSpace
