#pragma once

// The portable layer's connection interfaces: the abstract classes of the
// C++ interface (portable/ConnectionInterfaces.inc), and the layer's own
// implementations over the library's connections, which a host reaches
// through VNLSession::connection() and ConnProviderSqlite. Included by
// VarnelSpace/Portable.h.

namespace VarnelSpace {
inline namespace Portable {

#define VNL_CONNECTION_API
#include "VarnelSpace/portable/ConnectionInterfaces.inc"
#undef VNL_CONNECTION_API

namespace detail {

// A result set of the library's.
class LibraryResultSet final : public ResultSetI {
public:
    explicit LibraryResultSet(void* made) : handle(made) {}
    bool next() override { return call<bool>(ResultSet_next, handle); }
    int getInt(int column) override { return call<int>(ResultSet_getInt, handle, column); }
    std::string getString(int column) override { return call<std::string>(ResultSet_getString, handle, column); }
    double getDouble(int column) override { return call<double>(ResultSet_getDouble, handle, column); }
    ResultMsg readError() override { return call<ResultMsg>(ResultSet_readError, handle); }
    bool getText(int column, const char*& text, std::size_t& size) override {
        char* cell = nullptr;
        const bool found = call<bool>(ResultSet_getText, handle, column, receive(cell), inout(size));
        text = cell;
        return found;
    }
    void* handle;
};

// A statement of the library's; the result sets it hands out are the layer's.
class LibraryStatement final : public StatementI {
public:
    explicit LibraryStatement(void* made) : handle(made) {}
    void setSql(std::string sql) override { call<void>(Statement_setSql, handle, sql); }
    ResultMsg executeQuery(ResultSetI** resultSet) override {
        void* made = nullptr;
        ResultMsg result = call<ResultMsg>(Statement_executeQuery, handle, receive(made));
        if (resultSet != nullptr) *resultSet = made != nullptr ? new LibraryResultSet(made) : nullptr;
        return result;
    }
    void closeResultSet(ResultSetI** resultSet) override {
        if (resultSet == nullptr) return;
        auto* ours = dynamic_cast<LibraryResultSet*>(*resultSet);
        void* library = ours != nullptr ? ours->handle : nullptr;
        call<void>(Statement_closeResultSet, handle, inout(library));
        delete ours;
        *resultSet = nullptr;
    }
    int updateIBlobTableData(std::string table, std::string column, double* values, int count, int rowId) override {
        return call<int>(Statement_updateIBlobTableData, handle, table, column, values, count, rowId);
    }
    ResultMsg getIBlobTableData(std::string table, std::string column, int rowId, double*& values,
                                int& count) override {
        std::vector<double> data;
        int present = 0;
        ResultMsg result = call<ResultMsg>(Statement_getIBlobTableData, handle, table, column, rowId, receive(data),
                                           receive(present), inout(count));
        values = nullptr;
        if (present != 0) {
            values = new double[data.size()];
            std::copy(data.begin(), data.end(), values);
        }
        return result;
    }
    void* handle;
};

// A connection of the library's; its statements are the layer's.
class LibraryConnection final : public ConnectionI {
public:
    explicit LibraryConnection(void* made) : handle(made) {}
    int createStatement(StatementI** statement) override {
        void* made = nullptr;
        const int code = call<int>(Connection_createStatement, handle, receive(made));
        if (statement != nullptr && made != nullptr) *statement = new LibraryStatement(made);
        return code;
    }
    void releaseStatement(StatementI* statement) override {
        auto* ours = dynamic_cast<LibraryStatement*>(statement);
        if (ours == nullptr) return;
        call<void>(Connection_releaseStatement, handle, ours->handle);
        delete ours;
    }
    int beginTransaction() override { return call<int>(Connection_beginTransaction, handle); }
    int commitTransaction() override { return call<int>(Connection_commitTransaction, handle); }
    int rollbackTransaction() override { return call<int>(Connection_rollbackTransaction, handle); }
    ResultMsg executeSql(std::string sql) override { return call<ResultMsg>(Connection_executeSql, handle, sql); }
    ResultMsg executeSqlInPlace(const char* sql, std::size_t size) override {
        return call<ResultMsg>(Connection_executeSqlInPlace, handle, std::string(sql, size));
    }
    ResultMsg beginTransactionResult() override { return call<ResultMsg>(Connection_beginTransactionResult, handle); }
    void* handle;
};

inline void encode(LibraryStatement* from, vnl_p_value& to, ValueArena&) { to.pointer = from->handle; }

}  // namespace detail

class ConnProviderSqlite {
public:
    explicit ConnProviderSqlite(std::string path) : _handle(detail::call<void*>(detail::Provider_new, nullptr, path)) {}
    virtual ~ConnProviderSqlite() { detail::call<void>(detail::Provider_delete, nullptr, detail::Handle{_handle}); }
    ConnProviderSqlite(const ConnProviderSqlite&) = delete;
    ConnProviderSqlite& operator=(const ConnProviderSqlite&) = delete;

    virtual int createConnection(ConnectionI** connection) {
        void* made = nullptr;
        const int code = detail::call<int>(detail::Provider_createConnection, _handle, detail::receive(made));
        if (connection != nullptr && made != nullptr) *connection = new detail::LibraryConnection(made);
        return code;
    }
    virtual void releaseConnection(ConnectionI*& connection) {
        auto* ours = dynamic_cast<detail::LibraryConnection*>(connection);
        if (ours != nullptr) {
            void* library = ours->handle;
            detail::call<void>(detail::Provider_releaseConnection, _handle, detail::inout(library));
            delete ours;
        }
        connection = nullptr;
    }

private:
    void* _handle;
};

}  // namespace Portable
}  // namespace VarnelSpace
