#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/VNLService.h"
#include "service/PendingText.h"
#include "service/ProcessLog.h"
#include "service/StatementEcho.h"

namespace VarnelSpace {

VNLSession::VNLSession(ConnectionI* connection)
    : _pConnection(connection), _pendingSql(std::make_unique<PendingText>()) {}

VNLSession::~VNLSession() {
    if (_releaseConnection) _releaseConnection();
}

std::string_view VNLSession::pendingSql() const { return _pendingSql->view(); }

void VNLSession::addSqlStr(std::string sql) {
    _pendingSql->append(sql.data(), sql.size());
    _state = 1;
}

ResultMsg VNLSession::commit() {
    ResultMsg result;
    if (_state != 1) return result;

    // The pending text is taken over, not copied: it is discarded after the
    // run whatever the outcome.
    PendingText batch;
    batch.swap(*_pendingSql);
    const std::string_view sql = batch.view();

    // A begin that failed (another connection holds the file past the busy
    // timeout) runs nothing: running the batch anyway would wait for the
    // same lock a second time inside a transaction of the connector's own.
    const ResultMsg begun = _pConnection->beginTransactionResult();
    if (vnl::service::statementEcho()) {
        std::cout.write(sql.data(), static_cast<std::streamsize>(sql.size()));
        std::cout << std::endl;
    }

    if (begun.code != 0) {
        result = begun;
        if (result.message.empty()) result.message = "beginTransaction() 失败";
    } else {
        // Read in place: a bulk batch is not held twice.
        result = _pConnection->executeSqlInPlace(batch.c_str(), batch.size());
        if (result.code == 0) {
            // A batch whose COMMIT fails is not stored: report it rather than success.
            ResultMsg committed = _pConnection->commitTransactionResult();
            if (committed.code != 0) {
                _pConnection->rollbackTransaction();
                result.code = committed.code;
                result.message = "commitTransaction() 失败";
                if (!committed.message.empty()) result.message += ": " + committed.message;
            }
        } else {
            _pConnection->rollbackTransaction();
        }
    }
    _state = 2;

    if (result.code != 0) {
        result.message += " SQL:";
        result.message += sql;
        vnl::service::appendProcessError("VNLSession::commit():" + std::string(sql), result.message);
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
