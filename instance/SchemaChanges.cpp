// Schema changes of an instance database, each committed at once, and the
// column list of a table as the database reports it.

#include <utility>
#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "instance/FileSchema.h"
#include "instance/SchemaStatements.h"
#include "sql/ColumnKind.h"
#include "sql/Dialect.h"
#include "sql/NoSession.h"

namespace VarnelSpace {
namespace {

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

ResultMsg commitNow(VNLSession* session, std::string sql) {
    session->addSqlStr(std::move(sql));
    return session->commit();
}

}  // namespace

ResultMsg InstanceDataManager::renameTableInstance(std::string table, std::string newName) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    return commitNow(_pSession, "alter table " + table + " rename to " + newName + ";" +
                                    vnl::sql::dialectOf(_pSession).tableRenameNotes(table, newName));
}

ResultMsg InstanceDataManager::addNormalColumnInstance(std::string table, MNormalColumn column) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    return commitNow(_pSession, vnl::instance::addColumnStatement(vnl::sql::dialectOf(_pSession), table, column));
}

ResultMsg InstanceDataManager::renameNormalColumnInstance(std::string table, std::string column, std::string newName) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    std::string sql = "alter table " + table + " rename column " + column + " to " + newName + ";";
    const vnl::sql::Dialect& dialect = vnl::sql::dialectOf(_pSession);
    if (dialect.keepsNames()) {
        // The note of the new name keeps the declared type; a column the read
        // does not find gets none, and the rename's own failure is the answer.
        std::vector<FileColumn> declared;
        static_cast<void>(vnl::instance::readTableColumns(_pSession, table, declared));
        for (const FileColumn& candidate : declared) {
            if (vnl::instance::sameSqlName(candidate.name, column)) {
                sql += dialect.columnNotes(table, newName, candidate.declaredType);
            }
        }
    }
    return commitNow(_pSession, std::move(sql));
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

    std::vector<vnl::sql::DeclaredColumn> kept;
    bool found = false;
    for (const FileColumn& candidate : declared) {
        if (isIdColumn(candidate.name)) continue;
        if (candidate.name == column) {
            found = true;
        } else {
            kept.push_back({candidate.name, candidate.declaredType});
        }
    }
    if (!found) return ResultMsg{1, "表中没有要删除的列：" + table + "." + column};

    return commitNow(_pSession, vnl::sql::dialectOf(_pSession).dropColumnStatement(table, column, kept));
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
