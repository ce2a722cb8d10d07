#include "instance/FileSchema.h"

#include "VarnelSpace/InstanceDataManager.h"
#include "sql/Dialect.h"
#include "sql/NoSession.h"
#include "sql/Query.h"

namespace vnl::instance {

using VarnelSpace::ResultMsg;
using VarnelSpace::ResultSetI;
using VarnelSpace::VNLSession;

namespace {

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

FileColumn columnAt(ResultSetI& row, int first) {
    FileColumn column;
    column.position = row.getInt(first);
    column.name = row.getString(first + 1);
    column.declaredType = row.getString(first + 2);
    column.primaryKey = row.getInt(first + 3) != 0;
    return column;
}

}  // namespace

ResultMsg readTableColumns(VNLSession* session, const std::string& table, std::vector<FileColumn>& columns) {
    ResultMsg result;
    vnl::sql::forEachRow(session, vnl::sql::dialectOf(session).tableColumnsQuery(table), result,
                         [&](ResultSetI& row) { columns.push_back(columnAt(row, 1)); });
    return result;
}

ResultMsg readFileSchema(VNLSession* session, std::vector<FileTable>& tables) {
    // Stays when no statement can be had and nothing runs.
    ResultMsg result{1, "无法读取实例文件的表结构"};
    vnl::sql::forEachRow(session, std::string(vnl::sql::dialectOf(session).schemaQuery()), result,
                         [&](ResultSetI& row) {
                             const std::string table = row.getString(1);
                             if (tables.empty() || tables.back().name != table) tables.push_back(FileTable{table, {}});
                             tables.back().columns.push_back(columnAt(row, 2));
                         });
    return result;
}

bool sameSqlName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

const FileTable* findTable(const std::vector<FileTable>& tables, const std::string& name) {
    for (const FileTable& table : tables) {
        if (sameSqlName(table.name, name)) return &table;
    }
    return nullptr;
}

const FileColumn* findColumn(const FileTable& table, const std::string& name) {
    for (const FileColumn& column : table.columns) {
        if (sameSqlName(column.name, name)) return &column;
    }
    return nullptr;
}

bool isSqliteTable(const std::string& name) { return name.size() >= 7 && sameSqlName(name.substr(0, 7), "sqlite_"); }

bool isIdColumn(const std::string& name) { return sameSqlName(name, "ID"); }

}  // namespace vnl::instance

namespace VarnelSpace {

ResultMsg InstanceDataManager::getFileSchema(std::list<IFileTable>& tables) {
    if (_pSession == nullptr) return vnl::sql::noSession(1);
    std::vector<vnl::instance::FileTable> file;
    ResultMsg result = vnl::instance::readFileSchema(_pSession, file);
    if (result.code != 0) return result;
    for (const vnl::instance::FileTable& table : file) {
        IFileTable shown;
        shown.name = table.name;
        for (const vnl::instance::FileColumn& column : table.columns) {
            shown.columns.push_back(
                IFileColumn{column.position, column.name, column.declaredType, column.primaryKey ? 1 : 0});
        }
        tables.push_back(std::move(shown));
    }
    return result;
}

}  // namespace VarnelSpace
