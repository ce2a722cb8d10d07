#include "instance/CatalogueSession.h"

#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/VNLService.h"
#include "sql/NoSession.h"

namespace vnl::instance {

VarnelSpace::ResultMsg openThroughService(VarnelSpace::VNLSession* owner, const std::string& path,
                                          VarnelSpace::VNLSession*& session) {
    session = nullptr;
    if (owner == nullptr) return vnl::sql::noSession();
    VarnelSpace::VNLService* service = owner->service();
    if (service == nullptr) {
        // A session built directly on a connection has no service to open files through.
        return VarnelSpace::ResultMsg{1, "当前会话没有所属的 VNLService，无法打开数据库"};
    }
    return service->createSession(path, session);
}

CatalogueSession::CatalogueSession(VarnelSpace::VNLSession* instanceSession) {
    const VarnelSpace::VNLService* service = instanceSession != nullptr ? instanceSession->service() : nullptr;
    _openResult = openThroughService(instanceSession, service != nullptr ? service->catalogPath() : "", _session);
}

CatalogueSession::~CatalogueSession() { close(); }

void CatalogueSession::close() {
    delete _session;
    _session = nullptr;
}

VarnelSpace::ResultMsg withCatalogue(VarnelSpace::VNLSession* instanceSession,
                                     const std::function<VarnelSpace::ResultMsg(VarnelSpace::MetaDataManager&)>& work) {
    CatalogueSession catalogue(instanceSession);
    if (catalogue.openResult().code != 0) return catalogue.openResult();
    if (catalogue.session() == nullptr) return VarnelSpace::ResultMsg{0, catalogue.openResult().message};
    VarnelSpace::MetaDataManager reader(catalogue.session());
    return work(reader);
}

}  // namespace vnl::instance
