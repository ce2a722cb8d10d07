#include "PgHandles.h"

#include <cstring>

namespace VarnelSpace::postgres {

namespace {

int codeOfState(const char* state) {
    if (state == nullptr) return kError;
    if (std::strcmp(state, "55P03") == 0 || std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0) {
        return kBusy;
    }
    if (std::strncmp(state, "23", 2) == 0) return kConstraint;
    return kError;
}

// The server's message without libpq's trailing line break.
std::string trimmed(const char* text) {
    std::string message = text != nullptr ? text : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

}  // namespace

ResultMsg check(PGconn* conn, const PGresult* result) {
    if (result == nullptr) return failure(kError, trimmed(PQerrorMessage(conn)));
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) return ResultMsg{};
    return failure(codeOfState(PQresultErrorField(result, PG_DIAG_SQLSTATE)), trimmed(PQresultErrorMessage(result)));
}

}  // namespace VarnelSpace::postgres
