#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "instance/ColumnTypes.h"
#include "sql/NoSession.h"

namespace VarnelSpace {
namespace {

// A name is its inner name without surrounding spaces, or the plain name
// (spaces kept) when that leaves nothing.
std::string sqlName(std::string innerName, const std::string& name) {
    StringHelper::TrimLeftSpace(innerName);
    StringHelper::TrimRightSpace(innerName);
    return innerName.empty() ? name : innerName;
}

}  // namespace

ResultMsg InstanceDataManager::addMTableInstance(MTable table, std::list<MNormalColumn> columns) {
    if (_pSession == nullptr) return vnl::sql::noSession();

    std::string sql = "CREATE TABLE " + sqlName(table.innerName, table.Name);
    if (columns.empty()) {
        sql += "( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT );";
    } else {
        sql += "( ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, ";
        bool first = true;
        for (const MNormalColumn& column : columns) {
            if (!first) sql += ",  ";
            first = false;
            sql += sqlName(column.innerName, column.Name);
            vnl::instance::appendCreateColumnType(sql, column.DataType, column.MaxLength,
                                                  column.NumPresision);
        }
        sql += ");";
    }
    _pSession->addSqlStr(std::move(sql));
    return _pSession->commit();
}

}  // namespace VarnelSpace
