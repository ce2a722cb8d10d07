#pragma once

/// @file
/// The entry object, sessions on database files, and the session holder.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Export.h"
#include "ResultMsg.h"
#include "SqliteVNI.h"

/// Everything the library declares for hosts.
namespace VarnelSpace {

class LogManager;
class MetaDataManager;
class InstanceDataManager;
class VNLSession;

/// One per host. Owns the catalogue path and the process-wide log, and opens
/// sessions on database files.
class VNL_API VNLService {
public:
    /// Sets the catalogue path to "./VNLConfig.vnl" (fixed: relative to the
    /// working folder, not settable) and installs a new process-wide log
    /// (mode 2), replacing an earlier one.
    VNLService();
    /// Destroys the process-wide log.
    ~VNLService();
    VNLService(const VNLService&) = delete;
    VNLService& operator=(const VNLService&) = delete;

    /// Does nothing and returns code 0; kept for hosts that call it first.
    ResultMsg initial();
    /// The process-wide log, created (mode 2, header written) when there is none.
    static LogManager* GetLogger();
    /// Opens a session on the database file at path, creating the file when
    /// missing. On success session receives a session the caller owns (delete it).
    /// path is narrow text: GBK on Windows; on Linux its bytes are used as they
    /// are, backslashes are separators and a leading drive such as C: is the root.
    /// A failure returns SQLite's code and " pConnProvider1->createConnection() 失败".
    ResultMsg createSession(std::string path, VNLSession*& session);
    /// Path of the catalogue database: always "./VNLConfig.vnl".
    const std::string& catalogPath() const { return _catalogPath; }
    /// Whether sessions print each batch they commit and the text of each
    /// table query to standard output, for every thread (on by default).
    /// Sessions made through the C interface never print.
    static void setStatementEcho(bool echo);

private:
    std::string _catalogPath;
};

/// One open database file: owns its connection, queues SQL text and runs it
/// in one transaction on commit. Used by one thread at a time.
class VNL_API VNLSession {
public:
    /// A session on a connection the caller keeps; it opens no files of its own
    /// (VNLService::createSession makes the usual ones).
    explicit VNLSession(ConnectionI* connection);
    /// Releases the connection and the provider; pending SQL is dropped.
    ~VNLSession();
    VNLSession(const VNLSession&) = delete;
    VNLSession& operator=(const VNLSession&) = delete;

    /// Appends text to the pending SQL unchanged (callers end statements with ";").
    void addSqlStr(std::string sql);
    /// Runs everything pending in one transaction; commits or rolls back.
    /// The batch is printed to standard output. On failure the code is SQLite's
    /// and the message SQLite's text (UTF-8) followed by " SQL:" and the batch;
    /// the batch is discarded either way. Nothing pending: code 0, nothing runs.
    /// When the last statement returned a row, the message is its first value
    /// followed by ";" (how new ids come back as "7;").
    ResultMsg commit();

    /// Replaces *manager (destroying an earlier one) by a catalogue manager on this
    /// session; the caller owns it.
    ResultMsg createMetaDataManager(MetaDataManager*& manager);
    /// Makes an instance manager on this session (mode as InstanceDataManager's
    /// cacheMode); the caller owns it. Refuses (code 1, empty message) when
    /// manager already points to one.
    ResultMsg createInstanceDataManager(InstanceDataManager*& manager, int mode);

    /// The connection the session runs on; the session owns it.
    ConnectionI* connection() const { return _pConnection; }
    /// The service that opened the session; null for a session made on a connection.
    VNLService* service() const { return _pService; }
    /// The path handed to VNLService::createSession, as handed in.
    const std::string& databasePath() const { return _databasePath; }
    /// True when the database is a schema on a PostgreSQL server, not a file.
    bool onServer() const { return _onServer; }
    /// 2 = nothing pending, 1 = SQL text pending.
    int state() const { return _state; }
    /// The SQL text queued since the last commit; valid until the next call on the session.
    std::string_view pendingSql() const;

private:
    friend class VNLService;

    // The buffer of the pending SQL text, defined with the session's code.
    class PendingText;

    ConnectionI* _pConnection;
    // Gives the connection back to the connector that made it; empty for a
    // session made on a connection of the caller's.
    std::function<void()> _releaseConnection;
    VNLService* _pService = nullptr;
    int _state = 2;
    std::unique_ptr<PendingText> _pendingSql;
    std::string _databasePath;
    bool _onServer = false;
};

/// Holds one session pointer; deletePSession destroys the session.
class VNL_API dataManager {
public:
    /// Holds session (not owned until deletePSession is called).
    explicit dataManager(VNLSession* session = nullptr) : _pSession(session) {}
    /// The session held; null after deletePSession.
    VNLSession* getPSession() { return _pSession; }
    /// Deletes the session held and forgets it; returns code 0.
    ResultMsg deletePSession();

private:
    VNLSession* _pSession;
};

}  // namespace VarnelSpace
