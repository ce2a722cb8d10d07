#pragma once

// Owning handles for libpq objects and the translation of a server's result
// into a ResultMsg. Only connector-pg includes libpq-fe.h.

#include <libpq-fe.h>

#include <memory>
#include <string>

#include "VarnelSpace/ResultMsg.h"

namespace VarnelSpace::postgres {

struct ConnectionCloser {
    void operator()(PGconn* conn) const noexcept { PQfinish(conn); }
};
struct ResultClearer {
    void operator()(PGresult* result) const noexcept { PQclear(result); }
};

using ConnectionHandle = std::unique_ptr<PGconn, ConnectionCloser>;
using ResultHandle = std::unique_ptr<PGresult, ResultClearer>;

// The library's codes, as SQLite gives them, for what the server reports.
constexpr int kError = 1;
constexpr int kBusy = 5;
constexpr int kNotFound = 12;
constexpr int kCantOpen = 14;
constexpr int kConstraint = 19;
constexpr int kMismatch = 20;
constexpr int kMisuse = 21;
// A COMMIT whose answer never came: the batch may or may not be stored.
constexpr int kOutcomeUnknown = 10;

inline ResultMsg failure(int code, std::string message) {
    ResultMsg result;
    result.code = code;
    result.message = std::move(message);
    return result;
}

// Code 0 for a command or rows; otherwise the code of the server's SQLSTATE
// (lock timeout, serialization failure and deadlock 5, constraints 19, the
// rest 1) with the server's message, or 1 with the connection's message
// when no answer came.
ResultMsg check(PGconn* conn, const PGresult* result);

}  // namespace VarnelSpace::postgres
