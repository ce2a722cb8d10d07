#pragma once

// A run of row inserts sent in libpq's pipeline mode: each distinct insert
// prepared once, every row sent as its values, the answers read while later
// rows are on the way, so that a run costs no round trip per row.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BatchStatements.h"
#include "PgHandles.h"

namespace VarnelSpace::postgres {

// What the last statement of a batch answered: its first row's first value.
struct BatchAnswer {
    bool hadRow = false;
    std::string value;
};

class InsertPipeline {
public:
    // preparedLeft: the session holds statements an earlier run prepared,
    // dropped before this one prepares its own (statements live for one run,
    // so that a later change of a table's columns never meets a stale one).
    InsertPipeline(PGconn* conn, bool& preparedLeft);
    InsertPipeline(const InsertPipeline&) = delete;
    InsertPipeline& operator=(const InsertPipeline&) = delete;

    // Sends the insert, statement number ordinal of the batch. False once a
    // failure has been read: send nothing more, and finish.
    bool add(const BatchStatement& statement, const RowInsert& insert, std::size_t ordinal);
    // Reads every answer and leaves pipeline mode: the first failure, the
    // failing row named, or code 0 with answer set by the last row.
    ResultMsg finish(BatchAnswer& answer);

private:
    struct Sent {
        enum class Kind { Deallocate, Prepare, Insert, Sync };
        Kind kind;
        std::string_view row;  // Prepare, Insert: the row's statement in the batch
        std::size_t ordinal;
    };

    std::size_t statementFor(const RowInsert& insert);
    void sync();
    // Reads the answers up to the oldest sync on the way.
    void readThroughSync();
    void take(const Sent& sent, PGresult* result);
    void fail(ResultMsg failure);

    PGconn* _conn;
    bool& _preparedLeft;
    bool _started = false;
    std::deque<Sent> _sent;
    std::size_t _syncsOnTheWay = 0;
    std::size_t _rowsSinceSync = 0;
    // Statement key (prefix, suffix, value types) to its index in _names.
    std::unordered_map<std::string, std::size_t> _statements;
    std::vector<std::string> _names;
    std::string _key;
    std::string _lastKey;
    std::size_t _lastStatement = 0;
    std::string _values;
    std::vector<const char*> _pointers;
    BatchAnswer _answer;
    ResultMsg _failure;
    bool _lost = false;
};

}  // namespace VarnelSpace::postgres
