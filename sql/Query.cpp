#include "sql/Query.h"

#include "VarnelSpace/VNLService.h"

namespace vnl::sql {

using VarnelSpace::ResultMsg;
using VarnelSpace::ResultSetI;

void forEachRow(VarnelSpace::VNLSession* session, const std::string& sql, ResultMsg& result,
                const std::function<void(ResultSetI&)>& onRow) {
    if (session == nullptr) return;
    Query query(session->connection());
    if (query.statement() == nullptr) return;
    result = query.run(sql);
    if (ResultSetI* rows = query.resultSet()) {
        while (rows->next()) onRow(*rows);
        const ResultMsg failed = rows->readError();
        if (failed.code != 0) result = failed;
    }
}

bool hasRow(VarnelSpace::VNLSession* session, const std::string& sql, ResultMsg& result) {
    if (session == nullptr) return false;
    Query query(session->connection());
    if (query.statement() == nullptr) return false;
    result = query.run(sql);
    return query.resultSet() != nullptr && query.resultSet()->next();
}

}  // namespace vnl::sql
