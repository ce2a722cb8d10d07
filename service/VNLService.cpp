#include "VarnelSpace/VNLService.h"

#include <memory>

#include "VarnelSpace/LogManager.h"
#include "platform/DatabasePath.h"
#include "service/ProcessLog.h"

namespace VarnelSpace {

VNLService::VNLService() : _catalogPath("./VNLConfig.vnl") {
    vnl::service::installNewProcessLog();
}

VNLService::~VNLService() { vnl::service::destroyProcessLog(); }

ResultMsg VNLService::initial() { return ResultMsg{}; }

LogManager* VNLService::GetLogger() { return vnl::service::processLog(); }

ResultMsg VNLService::createSession(std::string path, VNLSession*& session) {
    ResultMsg result;
    // The connector opens paths as the operating system names them. A path
    // this system cannot reach (a share, on Linux) goes on as a name holding
    // a NUL byte, which the connector refuses as it refuses any it cannot open.
    const std::optional<std::string> fileName = vnl::platform::databaseFileName(path);
    auto provider = std::make_unique<ConnProviderSqlite>(fileName ? *fileName : std::string(1, '\0'));
    ConnectionI* connection = nullptr;
    result.code = provider->createConnection(&connection);
    if (connection != nullptr) {
        auto* made = new VNLSession(connection);
        made->_databasePath = path;
        made->_pProvider = provider.release();
        made->_pService = this;
        session = made;
    }
    if (result.code != 0) {
        result.message = " pConnProvider1->createConnection() 失败";
        vnl::service::appendProcessError("VNLService::createSession() " + path, result.message);
    }
    return result;
}

}  // namespace VarnelSpace
