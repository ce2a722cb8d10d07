#include "VarnelSpace/VNLService.h"

#include <functional>
#include <memory>
#include <optional>

#include "VarnelSpace/LogManager.h"
#include "platform/DatabasePath.h"
#include "service/ProcessLog.h"
#include "service/ServerConnection.h"
#include "service/StoreLocation.h"

namespace VarnelSpace {

VNLService::VNLService() : _catalogPath("./VNLConfig.vnl") { vnl::service::installNewProcessLog(); }

VNLService::~VNLService() { vnl::service::destroyProcessLog(); }

ResultMsg VNLService::initial() { return ResultMsg{}; }

LogManager* VNLService::GetLogger() { return vnl::service::processLog(); }

ResultMsg VNLService::createSession(std::string path, VNLSession*& session) {
    vnl::service::StoreLocation location;
    ResultMsg result = vnl::service::locate(path, location);
    if (result.code == 0 && location.onServer) {
        ConnectionI* connection = nullptr;
        std::function<void()> release;
        result = vnl::service::openServerConnection(location, connection, release);
        if (result.code == 0) {
            auto* made = new VNLSession(connection);
            made->_databasePath = path;
            made->_releaseConnection = std::move(release);
            made->_pService = this;
            made->_onServer = true;
            session = made;
        }
    } else if (result.code == 0) {
        // The connector opens paths as the operating system names them. A path
        // this system cannot reach (a share, on Linux) goes on as a name holding
        // a NUL byte, which the connector refuses as it refuses any it cannot open.
        const std::optional<std::string> fileName = vnl::platform::databaseFileName(path);
        std::shared_ptr<ConnProviderSqlite> provider =
            std::make_shared<ConnProviderSqlite>(fileName ? *fileName : std::string(1, '\0'));
        ConnectionI* connection = nullptr;
        result.code = provider->createConnection(&connection);
        if (connection != nullptr) {
            auto* made = new VNLSession(connection);
            made->_databasePath = path;
            made->_releaseConnection = [provider, connection]() mutable { provider->releaseConnection(connection); };
            made->_pService = this;
            session = made;
        }
        if (result.code != 0) result.message = " pConnProvider1->createConnection() 失败";
    }
    if (result.code != 0) {
        vnl::service::appendProcessError("VNLService::createSession() " + vnl::service::loggablePath(path),
                                         result.message);
    }
    return result;
}

}  // namespace VarnelSpace
