#include <iostream>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/LogManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/VNLService.h"
#include "service/ProcessLog.h"

namespace VarnelSpace {

VNLSession::VNLSession(ConnectionI* connection) : _pConnection(connection) {}

VNLSession::~VNLSession() {
    if (_pProvider != nullptr) {
        _pProvider->releaseConnection(_pConnection);
        delete _pProvider;
    }
}

void VNLSession::addSqlStr(std::string sql) {
    if (_pendingSql.empty()) {
        _pendingSql = std::move(sql);
    } else {
        _pendingSql.append(sql);
    }
    _state = 1;
}

ResultMsg VNLSession::commit() {
    ResultMsg result;
    if (_state != 1) return result;

    // The pending text is taken over, not copied: it is discarded after the
    // run whatever the outcome.
    std::string sql = std::move(_pendingSql);
    _pendingSql.clear();

    _pConnection->beginTransaction();
    std::cout.write(sql.data(), static_cast<std::streamsize>(sql.size()));
    std::cout << std::endl;

    // Read in place: a bulk batch is not held twice.
    result = _pConnection->executeSqlInPlace(sql);
    if (result.code == 0) {
        // A batch whose COMMIT fails is not stored: report it rather than success.
        int committed = _pConnection->commitTransaction();
        if (committed != 0) {
            _pConnection->rollbackTransaction();
            result.code = committed;
            result.message = "commitTransaction() 失败";
        }
    } else {
        _pConnection->rollbackTransaction();
    }
    _state = 2;

    if (result.code != 0) {
        result.message += " SQL:";
        result.message += sql;
        vnl::service::processLog()->appendError("VNLSession::commit():" + sql, result.message);
    }
    return result;
}

ResultMsg VNLSession::createMetaDataManager(MetaDataManager*& manager) {
    delete manager;
    manager = new MetaDataManager(this);
    return ResultMsg{};
}

ResultMsg VNLSession::createInstanceDataManager(InstanceDataManager*& manager, int mode) {
    if (manager != nullptr) return ResultMsg{1, ""};
    manager = new InstanceDataManager(this, mode);
    return ResultMsg{};
}

ResultMsg dataManager::deletePSession() {
    delete _pSession;
    _pSession = nullptr;
    return ResultMsg{};
}

}  // namespace VarnelSpace
