#pragma once

// The portable layer's VNLService, VNLSession, dataManager and LogManager
// (see VarnelSpace/VNLService.h and LogManager.h for what each member does).
// Included by VarnelSpace/Portable.h.

namespace VarnelSpace {
inline namespace Portable {

class LogManager {
public:
    LogManager() : _handle(detail::call<void*>(detail::Log_new, nullptr, 1, 1)), _owned(true) {}
    explicit LogManager(int mode) : _handle(detail::call<void*>(detail::Log_new, nullptr, mode, 0)), _owned(true) {}
    ~LogManager() {
        if (_owned) detail::call<void>(detail::Log_delete, nullptr, detail::Handle{_handle});
    }
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

    void writeHeader() { detail::call<void>(detail::Log_writeHeader, _handle); }
    void appendLog(std::string text) { detail::call<void>(detail::Log_appendLog, _handle, text); }
    void appendError(std::string position, std::string message) {
        detail::call<void>(detail::Log_appendError, _handle, position, message);
    }
    void appendError(int code, std::string position, std::string message) {
        detail::call<void>(detail::Log_appendErrorCode, _handle, code, position, message);
    }
    void appFunBegin(std::string name) { detail::call<void>(detail::Log_appFunBegin, _handle, name); }
    void appFunEnd(std::string name) { detail::call<void>(detail::Log_appFunEnd, _handle, name); }
    void appFunRunPoint(std::string text) { detail::call<void>(detail::Log_appFunRunPoint, _handle, text); }
    void appendMsg(std::string text) { detail::call<void>(detail::Log_appendMsg, _handle, text); }

    int createFolder() { return detail::call<int>(detail::Log_createFolder, _handle); }
    std::string logFileName() { return detail::call<std::string>(detail::Log_logFileName, _handle); }
    int openLogFile() { return detail::call<int>(detail::Log_openLogFile, _handle); }
    int closeLogFile() { return detail::call<int>(detail::Log_closeLogFile, _handle); }
    int checkAndBakupLogFile() { return detail::call<int>(detail::Log_checkAndBakupLogFile, _handle); }
    int cleanLogFolder() { return detail::call<int>(detail::Log_cleanLogFolder, _handle); }

    int mode() const { return detail::call<int>(detail::Log_mode, _handle); }
    const std::string& processPath() const {
        _processPath = detail::call<std::string>(detail::Log_processPath, _handle);
        return _processPath;
    }
    const std::string& processTag() const {
        _processTag = detail::call<std::string>(detail::Log_processTag, _handle);
        return _processTag;
    }

private:
    friend class VNLService;
    // A view of the library's process-wide log, which the layer does not own.
    struct View {};
    explicit LogManager(View) : _handle(nullptr), _owned(false) {}

    void* _handle;
    bool _owned;
    mutable std::string _processPath;
    mutable std::string _processTag;
};

class VNLService {
public:
    VNLService() : _handle(detail::call<void*>(detail::Service_new, nullptr)) {
        _catalogPath = detail::call<std::string>(detail::Service_catalogPath, _handle);
    }
    ~VNLService() { detail::call<void>(detail::Service_delete, nullptr, detail::Handle{_handle}); }
    VNLService(const VNLService&) = delete;
    VNLService& operator=(const VNLService&) = delete;

    ResultMsg initial() { return detail::call<ResultMsg>(detail::Service_initial, _handle); }
    static LogManager* GetLogger() {
        static LogManager view{LogManager::View{}};
        view._handle = detail::call<void*>(detail::Service_GetLogger, nullptr);
        return &view;
    }
    inline ResultMsg createSession(std::string path, VNLSession*& session);
    const std::string& catalogPath() const { return _catalogPath; }
    static void setStatementEcho(bool echo) { detail::call<void>(detail::Service_setStatementEcho, nullptr, echo); }

private:
    void* _handle;
    std::string _catalogPath;
};

class VNLSession {
public:
    // A session on a connection the layer handed out (VNLSession::connection()
    // or ConnProviderSqlite); a connection the host implements itself cannot
    // reach the library and is refused with std::invalid_argument.
    explicit VNLSession(ConnectionI* connection)
        : _handle(detail::call<void*>(detail::Session_newOnConnection, nullptr, libraryConnection(connection))),
          _pService(nullptr),
          _connection(connection) {}
    // Releases the library's session and its connection; pending SQL is dropped.
    ~VNLSession() {
        detail::call<void>(detail::Session_delete, nullptr, detail::Handle{_handle});
        delete _ownConnection;
    }
    VNLSession(const VNLSession&) = delete;
    VNLSession& operator=(const VNLSession&) = delete;

    void addSqlStr(std::string sql) { detail::call<void>(detail::Session_addSqlStr, _handle, sql); }
    ResultMsg commit() { return detail::call<ResultMsg>(detail::Session_commit, _handle); }

    inline ResultMsg createMetaDataManager(MetaDataManager*& manager);
    inline ResultMsg createInstanceDataManager(InstanceDataManager*& manager, int mode);

    ConnectionI* connection() const {
        if (_connection == nullptr) {
            void* library = detail::call<void*>(detail::Session_connection, _handle);
            if (library != nullptr) _connection = _ownConnection = new detail::LibraryConnection(library);
        }
        return _connection;
    }
    VNLService* service() const { return _pService; }
    const std::string& databasePath() const {
        _databasePath = detail::call<std::string>(detail::Session_databasePath, _handle);
        return _databasePath;
    }
    int state() const { return detail::call<int>(detail::Session_state, _handle); }
    // Valid until the next call of pendingSql on this session.
    std::string_view pendingSql() const {
        _pendingSql = detail::call<std::string>(detail::Session_pendingSql, _handle);
        return _pendingSql;
    }

private:
    friend class VNLService;
    friend class InstanceDataManager;
    friend void* detail::handleOf(const VNLSession* session);
    // Adopts a session the library made.
    VNLSession(void* handle, VNLService* service) : _handle(handle), _pService(service) {}
    static detail::Handle libraryConnection(ConnectionI* connection) {
        if (connection == nullptr) return detail::Handle{nullptr};
        auto* ours = dynamic_cast<detail::LibraryConnection*>(connection);
        if (ours == nullptr)
            throw std::invalid_argument(
                "VarnelSpace/Portable.h: a session runs on a connection of the library's only, not on one the host "
                "implements");
        return detail::Handle{ours->handle};
    }

    void* _handle;
    VNLService* _pService;
    mutable ConnectionI* _connection = nullptr;
    mutable detail::LibraryConnection* _ownConnection = nullptr;
    mutable std::string _databasePath;
    mutable std::string _pendingSql;
};

namespace detail {
inline void* handleOf(const VNLSession* session) { return session != nullptr ? session->_handle : nullptr; }
}  // namespace detail

inline ResultMsg VNLService::createSession(std::string path, VNLSession*& session) {
    void* made = nullptr;
    ResultMsg result = detail::call<ResultMsg>(detail::Service_createSession, _handle, path, detail::receive(made));
    if (made != nullptr) session = new VNLSession(made, this);
    return result;
}

// Holds one session pointer; deletePSession destroys the session.
class dataManager {
public:
    explicit dataManager(VNLSession* session = nullptr) : _pSession(session) {}
    VNLSession* getPSession() { return _pSession; }
    ResultMsg deletePSession() {
        delete _pSession;
        _pSession = nullptr;
        return ResultMsg{};
    }

private:
    VNLSession* _pSession;
};

}  // namespace Portable
}  // namespace VarnelSpace
