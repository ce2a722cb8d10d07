#pragma once

// The entry object, sessions on database files, and the session holder.

#include <memory>
#include <string>
#include <string_view>

#include "Export.h"
#include "ResultMsg.h"
#include "SqliteVNI.h"

namespace VarnelSpace {

class LogManager;
class MetaDataManager;
class InstanceDataManager;
class VNLSession;

// One per host. Owns the catalogue path and the process-wide log, and opens
// sessions on database files.
class VNL_API VNLService {
public:
    // Sets the catalogue path to "./VNLConfig.vnl" and installs a new
    // process-wide log (mode 2), replacing an earlier one.
    VNLService();
    // Destroys the process-wide log.
    ~VNLService();
    VNLService(const VNLService&) = delete;
    VNLService& operator=(const VNLService&) = delete;

    ResultMsg initial();
    // The process-wide log, created (mode 2, header written) when there is none.
    static LogManager* GetLogger();
    // Opens a session on the database file at path, creating the file when
    // missing. On success session receives a session the caller owns.
    ResultMsg createSession(std::string path, VNLSession*& session);
    // Path of the catalogue database.
    const std::string& catalogPath() const { return _catalogPath; }
    // Whether sessions print each batch they commit and the text of each
    // table query to standard output, for every thread (on by default).
    // Sessions made through the C interface never print.
    static void setStatementEcho(bool echo);

private:
    std::string _catalogPath;
};

// One open database file: owns its connection, queues SQL text and runs it
// in one transaction on commit. Used by one thread at a time.
class VNL_API VNLSession {
public:
    explicit VNLSession(ConnectionI* connection);
    // Releases the connection and the provider; pending SQL is dropped.
    ~VNLSession();
    VNLSession(const VNLSession&) = delete;
    VNLSession& operator=(const VNLSession&) = delete;

    // Appends text to the pending SQL unchanged (callers end statements with ";").
    void addSqlStr(std::string sql);
    // Runs everything pending in one transaction; commits or rolls back.
    ResultMsg commit();

    // Replaces *manager (destroying an earlier one) by a catalogue manager on this session.
    ResultMsg createMetaDataManager(MetaDataManager*& manager);
    // Makes an instance manager on this session; refuses (code 1) when
    // manager already points to one.
    ResultMsg createInstanceDataManager(InstanceDataManager*& manager, int mode);

    ConnectionI* connection() const { return _pConnection; }
    VNLService* service() const { return _pService; }
    const std::string& databasePath() const { return _databasePath; }
    // 2 = nothing pending, 1 = SQL text pending.
    int state() const { return _state; }
    std::string_view pendingSql() const;

private:
    friend class VNLService;

    // The buffer of the pending SQL text, defined with the session's code.
    class PendingText;

    ConnectionI* _pConnection;
    ConnProviderSqlite* _pProvider = nullptr;
    VNLService* _pService = nullptr;
    int _state = 2;
    std::unique_ptr<PendingText> _pendingSql;
    std::string _databasePath;
};

// Holds one session pointer; deletePSession destroys the session.
class VNL_API dataManager {
public:
    explicit dataManager(VNLSession* session = nullptr) : _pSession(session) {}
    VNLSession* getPSession() { return _pSession; }
    ResultMsg deletePSession();

private:
    VNLSession* _pSession;
};

}  // namespace VarnelSpace
