// Blob cells of committed rows: whole arrays of doubles moved in and out
// through the connector's statement, outside the session's pending SQL.

#include "VNLCommonTools/Logger.h"
#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/VNLService.h"
#include "sql/NoSession.h"
#include "sql/Query.h"

namespace VarnelSpace {
namespace {

void logDebug(const std::string& text) { Logger::getInstance()->log(LOG_LEVEL_DEBUG, text); }
void logError(const std::string& text) { Logger::getInstance()->log(LOG_LEVEL_ERROR, text); }

// The debug lines of every call, made once rather than per cell.
const std::string kUpdateRun = "RUN: InstanceDataManager::updateIBlobTableData()";
const std::string kUpdateRunEnd = "RUN_END: InstanceDataManager::updateIBlobTableData()";
const std::string kGetRun = "RUN: InstanceDataManager::getIBlobTableData()";
const std::string kGetRunEnd = "RUN_END: InstanceDataManager::getIBlobTableData()";

}  // namespace

ResultMsg InstanceDataManager::updateIBlobTableData(std::string table, std::string column, double* values, int count,
                                                    int rowId) {
    logDebug(kUpdateRun);
    if (_pSession == nullptr) {
        const ResultMsg refused = vnl::sql::noSession();
        logError("InstanceDataManager::updateIBlobTableData():" + refused.message);
        return refused;
    }

    ResultMsg result;
    {
        vnl::sql::Query guard(_pSession->connection());
        if (StatementI* statement = guard.statement()) {
            result.code = statement->updateIBlobTableData(std::move(table), std::move(column), values, count, rowId);
            if (result.code != 0) {
                logError("InstanceDataManager::updateIBlobTableData():pStmt->updateIBlobTableData() 失败 !");
                result.message = "pStmt->updateIBlobTableData() 失败 !";
            }
        }
    }
    logDebug(kUpdateRunEnd);
    return result;
}

ResultMsg InstanceDataManager::getIBlobTableData(std::string table, std::string column, int rowId, double*& values,
                                                 int& count) {
    logDebug(kGetRun);
    if (_pSession == nullptr) {
        const ResultMsg refused = vnl::sql::noSession();
        logError("InstanceDataManager::getIBlobTableData():" + refused.message);
        return refused;
    }

    ResultMsg result;
    {
        vnl::sql::Query guard(_pSession->connection());
        if (StatementI* statement = guard.statement()) {
            result = statement->getIBlobTableData(std::move(table), std::move(column), rowId, values, count);
            if (result.code != 0) {
                logError("InstanceDataManager::getIBlobTableData():pStmt->getIBlobTableData() 失败 !");
                result.message = "pStmt->getIBlobTableData() 失败 !";
            }
        }
    }
    logDebug(kGetRunEnd);
    return result;
}

}  // namespace VarnelSpace
