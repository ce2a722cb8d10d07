#pragma once

// A short-lived session on the catalogue database, opened through the
// service that made an instance session and closed when the holder goes.

#include <functional>
#include <string>

#include "VarnelSpace/ResultMsg.h"

namespace VarnelSpace {
class MetaDataManager;
class VNLSession;
}  // namespace VarnelSpace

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

// Runs work with a MetaDataManager on a catalogue session opened as
// CatalogueSession does and closed afterwards; work's result comes back. A
// failed open ends with its code and message, an open that made no session
// with code 0 and the service's message, and work does not run.
VarnelSpace::ResultMsg withCatalogue(VarnelSpace::VNLSession* instanceSession,
                                     const std::function<VarnelSpace::ResultMsg(VarnelSpace::MetaDataManager&)>& work);

}  // namespace vnl::instance
