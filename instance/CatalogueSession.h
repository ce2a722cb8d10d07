#pragma once

// A short-lived session on the catalogue database, opened through the
// service that made an instance session and closed when the holder goes.

#include <string>

#include "VarnelSpace/ResultMsg.h"

namespace VarnelSpace {
class VNLSession;
}

namespace vnl::instance {

// Asks the service that made owner for a session on path. The service's
// code and message come back; a session made despite a failure code is
// handed out too, so the caller can close it. A session without a service
// is refused with code 1.
VarnelSpace::ResultMsg openThroughService(VarnelSpace::VNLSession* owner, const std::string& path,
                                          VarnelSpace::VNLSession*& session);

class CatalogueSession {
public:
    // Opens a session on the catalogue path of the service that made
    // instanceSession. openResult() tells how that went; session() is null
    // when no session was made.
    explicit CatalogueSession(VarnelSpace::VNLSession* instanceSession);
    // Closes the catalogue file.
    ~CatalogueSession();
    CatalogueSession(const CatalogueSession&) = delete;
    CatalogueSession& operator=(const CatalogueSession&) = delete;

    const VarnelSpace::ResultMsg& openResult() const { return _openResult; }
    VarnelSpace::VNLSession* session() const { return _session; }
    // Closes the catalogue file now (idempotent).
    void close();

private:
    VarnelSpace::ResultMsg _openResult;
    VarnelSpace::VNLSession* _session = nullptr;
};

}  // namespace vnl::instance
