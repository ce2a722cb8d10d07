#pragma once

/// @file
/// The storage connection interface: the SQLite connector (library SqliteVNI).
/// A connection provider opens one database file; a connection runs SQL text
/// and hands out statements; a statement runs one query and hands out a result
/// set. Everything handed out is given back through the object that made it.

#include <cstddef>
#include <string>

#include "Export.h"
#include "ResultMsg.h"

namespace VarnelSpace {

/// The rows of one query, read one at a time.
class SQLITEVNI_API ResultSetI {
public:
    virtual ~ResultSetI() = default;
    /// Moves to the next row; the first call moves to the first row.
    virtual bool next() = 0;
    /// Columns are numbered from 1. NULL reads as 0; a text holding a number as that number.
    virtual int getInt(int column) = 0;
    /// The stored bytes unconverted (UTF-8 for texts the library wrote); NULL reads as an empty text.
    virtual std::string getString(int column) = 0;
    /// The cell as a double; NULL reads as 0.
    virtual double getDouble(int column) = 0;
    /// Once next() has answered false: the failure that ended the rows early
    /// (a damaged page, a runtime error), or code 0 when they ran out.
    virtual ResultMsg readError() { return ResultMsg{}; }
    /// The cell as text (a number in SQLite's text form), read in place:
    /// text stays valid until the next call on this result set. NULL, or a
    /// column out of range, answers false with text null and size 0.
    virtual bool getText(int column, const char*& text, std::size_t& size) = 0;
};

/// One query at a time on a connection; made by ConnectionI::createStatement.
class SQLITEVNI_API StatementI {
public:
    virtual ~StatementI() = default;
    /// One SELECT or PRAGMA; may be set again for a second query.
    virtual void setSql(std::string sql) = 0;
    /// Runs the query; *resultSet is set on success and stays null on failure.
    virtual ResultMsg executeQuery(ResultSetI** resultSet) = 0;
    /// Releases *resultSet (which may be null) and empties the pointer.
    virtual void closeResultSet(ResultSetI** resultSet) = 0;
    /// Stores count doubles, as they lie in memory, in the blob cell of the
    /// row whose ID is rowId. Returns 0 when stored, otherwise a failure code
    /// (12 when no row has that ID). Table and column are exact names.
    virtual int updateIBlobTableData(std::string table, std::string column, double* values,
                                     int count, int rowId) = 0;
    /// Reads the blob cell of row rowId. values receives an array made with
    /// new[] that the caller frees with delete[]; an empty or NULL cell gives
    /// a null pointer and count 0.
    virtual ResultMsg getIBlobTableData(std::string table, std::string column, int rowId,
                                        double*& values, int& count) = 0;
};

/// One open database file: runs SQL text and transactions, hands out statements.
class SQLITEVNI_API ConnectionI {
public:
    virtual ~ConnectionI() = default;
    /// Sets *statement on success (returns 0); leaves it null otherwise.
    virtual int createStatement(StatementI** statement) = 0;
    /// Gives back a statement made by createStatement; null is accepted.
    virtual void releaseStatement(StatementI* statement) = 0;
    /// Begins a write transaction (waiting for other writers within the busy
    /// timeout); returns SQLite's code.
    virtual int beginTransaction() = 0;
    /// Commits the open transaction (waiting for readers within the busy
    /// timeout); returns SQLite's code.
    virtual int commitTransaction() = 0;
    /// Rolls the open transaction back; returns SQLite's code.
    virtual int rollbackTransaction() = 0;
    /// Runs the whole text statement by statement, stopping at the first
    /// failure. On success, when the last statement returned a row, the
    /// message is the value of its first column followed by ";".
    virtual ResultMsg executeSql(std::string sql) = 0;
    /// Runs the size bytes at sql exactly as executeSql does, reading the
    /// caller's text in place rather than a copy of it, so a large batch is not
    /// held twice. sql[size] must be a NUL byte. The default hands a copy to
    /// executeSql.
    virtual ResultMsg executeSqlInPlace(const char* sql, std::size_t size) {
        return executeSql(std::string(sql, size));
    }
    /// Begins a transaction as beginTransaction does, with the failure's
    /// message beside its code. The default carries beginTransaction's code
    /// and no message.
    virtual ResultMsg beginTransactionResult() { return ResultMsg{beginTransaction(), ""}; }
    /// Commits as commitTransaction does, with the failure's message beside
    /// its code. The default carries commitTransaction's code and no message.
    virtual ResultMsg commitTransactionResult() { return ResultMsg{commitTransaction(), ""}; }
};

/// Opens connections on one SQLite database file.
class SQLITEVNI_API ConnProviderSqlite {
public:
    /// For the file at path, as SQLite's open reads it (UTF-8 on Windows).
    explicit ConnProviderSqlite(std::string path);
    virtual ~ConnProviderSqlite();
    ConnProviderSqlite(const ConnProviderSqlite&) = delete;
    ConnProviderSqlite& operator=(const ConnProviderSqlite&) = delete;

    /// Opens the file, creating it when missing. Returns 0 and sets
    /// *connection on success; on failure returns SQLite's code.
    virtual int createConnection(ConnectionI** connection);
    /// Closes a connection made by createConnection and empties the pointer.
    virtual void releaseConnection(ConnectionI*& connection);

private:
    std::string _path;
};

}  // namespace VarnelSpace
