/*
 * Sends a run of row inserts through libpq's pipeline mode and reads the answers while later rows
 * are still going out. Each command sent is noted in _sent, and since the server answers in order,
 * the front entry tells what the next result belongs to. A sync closes each group of rows; once
 * two are on the way, the answers up to the older one are read. The first failure is kept and
 * stops further rows, and finish must be called to read what is left and leave pipeline mode.
 */
#include "InsertPipeline.h"

#include <utility>

namespace VarnelSpace::postgres {

namespace {

// Rows between two syncs: the answers of at most two such groups wait unread
// while rows are sent, a few tens of kilobytes, so that neither side ever
// waits on a full socket for the other.
constexpr std::size_t kRowsPerSync = 256;
// Distinct inserts prepared in one run; rows of further ones go unnamed.
constexpr std::size_t kMostStatements = 1000;
// Also marks a NULL value in the offsets that add builds.
constexpr std::size_t kUnnamed = static_cast<std::size_t>(-1);

constexpr Oid kInt4 = 23;
constexpr Oid kInt8 = 20;
constexpr Oid kNumeric = 1700;

// A parameter typed as the server types the literal it stands for, so that
// the column takes it as it takes the literal; texts and NULL take the
// column's own type.
Oid typeOf(InsertValue::Kind kind) {
    switch (kind) {
        case InsertValue::Kind::Int4:
            return kInt4;
        case InsertValue::Kind::Int8:
            return kInt8;
        case InsertValue::Kind::Numeric:
            return kNumeric;
        default:
            return 0;
    }
}

// Joins prefix, placeholders and suffix: three values give "$1,$2,$3" between them, whatever the
// values are, so rows of the same shape share one statement.
std::string preparedText(const RowInsert& insert) {
    std::string text(insert.prefix);
    for (std::size_t i = 0; i < insert.values.size(); ++i) {
        if (i > 0) text += ',';
        text += '$';
        text += std::to_string(i + 1);
    }
    text += insert.suffix;
    return text;
}

std::vector<Oid> typesOf(const RowInsert& insert) {
    std::vector<Oid> types;
    types.reserve(insert.values.size());
    for (const InsertValue& value : insert.values) types.push_back(typeOf(value.kind));
    return types;
}

}  // namespace

// If pipeline mode cannot be entered, _started stays false and finish only reports the failure.
InsertPipeline::InsertPipeline(PGconn* conn, bool& preparedLeft) : _conn(conn), _preparedLeft(preparedLeft) {
    if (PQenterPipelineMode(_conn) == 0) {
        fail(check(_conn, nullptr));
        return;
    }
    _started = true;
    if (!_preparedLeft) return;
    // Goes out ahead of the run's first prepare, because names start again at vnl_insert_0 and
    // would clash with those still in the session.
    if (PQsendQueryParams(_conn, "DEALLOCATE ALL", 0, nullptr, nullptr, nullptr, nullptr, 0) == 0) {
        fail(check(_conn, nullptr));
        return;
    }
    _sent.push_back({Sent::Kind::Deallocate, {}, 0});
}

// Finds or prepares the statement for the insert's shape. The key holds prefix, suffix and one
// digit per value kind, so the values (5,'a',NULL) add "210"; the kinds count because a
// statement's parameter types are fixed when it is prepared.
std::size_t InsertPipeline::statementFor(const RowInsert& insert) {
    _key.assign(insert.prefix);
    _key += '\0';
    _key += insert.suffix;
    _key += '\0';
    for (const InsertValue& value : insert.values) _key += static_cast<char>('0' + static_cast<int>(value.kind));
    // Rows of a run mostly repeat the shape before them, which saves the map lookup.
    if (!_lastKey.empty() && _key == _lastKey) return _lastStatement;

    std::size_t index = kUnnamed;
    const auto found = _statements.find(_key);
    if (found != _statements.end()) {
        index = found->second;
    } else if (_names.size() < kMostStatements) {
        std::string name = "vnl_insert_" + std::to_string(_names.size());
        const std::vector<Oid> types = typesOf(insert);
        if (PQsendPrepare(_conn, name.c_str(), preparedText(insert).c_str(), static_cast<int>(types.size()),
                          types.data()) == 0) {
            fail(check(_conn, nullptr));
            return kUnnamed;
        }
        index = _names.size();
        _names.push_back(std::move(name));
        _statements.emplace(_key, index);
        // Queued without a row; add fills in the statement that caused it, so that a failed
        // prepare can name it.
        _sent.push_back({Sent::Kind::Prepare, {}, 0});
    }
    _lastKey = _key;
    _lastStatement = index;
    return index;
}

bool InsertPipeline::add(const BatchStatement& statement, const RowInsert& insert, std::size_t ordinal) {
    if (_failure.code != 0) return false;
    // A view into the batch's text, kept in _sent until the answer is read, so the text must
    // outlive the run.
    const std::string_view row(statement.begin, static_cast<std::size_t>(statement.end - statement.begin));
    const std::size_t before = _sent.size();
    const std::size_t index = statementFor(insert);
    if (_failure.code != 0) return false;
    if (_sent.size() > before) _sent.back() = {Sent::Kind::Prepare, row, ordinal};

    // Each value NUL-terminated in one buffer; a doubled quote stands for one.
    const std::size_t count = insert.values.size();
    std::vector<std::size_t> offsets(count, kUnnamed);
    _values.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const InsertValue& value = insert.values[i];
        if (value.kind == InsertValue::Kind::Null) continue;
        offsets[i] = _values.size();
        if (!value.doubledQuotes) {
            _values += value.text;
        } else {
            for (std::size_t at = 0; at < value.text.size(); ++at) {
                _values += value.text[at];
                // Steps over the second quote of a pair: it''s is sent as it's.
                if (value.text[at] == '\'') ++at;
            }
        }
        _values += '\0';
    }
    // Pointers are taken only now that _values is complete, as growing it may move the buffer. A
    // NULL keeps its null pointer, which libpq sends as SQL NULL.
    _pointers.assign(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        if (offsets[i] != kUnnamed) _pointers[i] = _values.data() + offsets[i];
    }

    const int n = static_cast<int>(count);
    int sent = 0;
    if (index != kUnnamed) {
        sent = PQsendQueryPrepared(_conn, _names[index].c_str(), n, _pointers.data(), nullptr, nullptr, 0);
    } else {
        // Without a prepared statement the row carries its whole text and types, and is parsed on
        // its own.
        const std::vector<Oid> types = typesOf(insert);
        sent = PQsendQueryParams(_conn, preparedText(insert).c_str(), n, types.data(), _pointers.data(), nullptr,
                                 nullptr, 0);
    }
    if (sent == 0) {
        fail(check(_conn, nullptr));
        return false;
    }
    _sent.push_back({Sent::Kind::Insert, row, ordinal});
    // With 256 rows to a group, row 256 sends the first sync and row 512 the second, which makes
    // sync read the first group's answers.
    if (++_rowsSinceSync == kRowsPerSync) sync();
    return _failure.code == 0;
}

void InsertPipeline::sync() {
    _rowsSinceSync = 0;
    if (PQpipelineSync(_conn) == 0) {
        fail(check(_conn, nullptr));
        _lost = true;  // nothing after the last sync will be answered
        return;
    }
    _sent.push_back({Sent::Kind::Sync, {}, 0});
    if (++_syncsOnTheWay >= 2) readThroughSync();
}

// Takes one entry of _sent per command and stops after a sync. Reading past it could block, since
// the server may hold back later answers until the next sync.
void InsertPipeline::readThroughSync() {
    while (!_sent.empty() && !_lost) {
        const Sent sent = _sent.front();
        _sent.pop_front();
        ResultHandle result(PQgetResult(_conn));
        if (!result) {
            fail(check(_conn, nullptr));
            _lost = true;
            return;
        }
        take(sent, result.get());
        if (PQstatus(_conn) == CONNECTION_BAD) {
            fail(check(_conn, nullptr));
            _lost = true;
            return;
        }
        // A sync's result has no null result after it, so this returns before the read below.
        if (sent.kind == Sent::Kind::Sync) {
            --_syncsOnTheWay;
            return;
        }
        // Each command's answers end with a null result.
        ResultHandle end(PQgetResult(_conn));
    }
}

void InsertPipeline::take(const Sent& sent, PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    // Skipped after an earlier failure, which is the answer.
    if (sent.kind == Sent::Kind::Sync || status == PGRES_PIPELINE_ABORTED) return;
    ResultMsg checked = check(_conn, result);
    if (checked.code != 0) {
        // The DEALLOCATE has no row, so its failure is reported without a statement.
        if (!sent.row.empty()) {
            checked.message += "\nin statement " + std::to_string(sent.ordinal) + " of the batch: ";
            checked.message += sent.row;
        }
        fail(std::move(checked));
        return;
    }
    if (sent.kind == Sent::Kind::Deallocate) {
        _preparedLeft = false;
    } else if (sent.kind == Sent::Kind::Prepare) {
        // Set as soon as one prepare succeeds, even if the run fails later, so that the next run
        // on this session drops the statements.
        _preparedLeft = true;
    } else if (status == PGRES_TUPLES_OK) {
        // Each insert's answer overwrites the one before, which leaves the last row's answer at
        // the end.
        _answer.hadRow = PQntuples(result) > 0;
        if (_answer.hadRow) {
            _answer.value.assign(PQgetvalue(result, 0, 0), static_cast<std::size_t>(PQgetlength(result, 0, 0)));
        }
    } else {
        _answer.hadRow = false;
    }
}

void InsertPipeline::fail(ResultMsg failure) {
    // Later failures are often only consequences of the first, so they are dropped.
    if (_failure.code == 0) _failure = std::move(failure);
}

ResultMsg InsertPipeline::finish(BatchAnswer& answer) {
    if (_started && !_lost) {
        // Rows sent since the last sync need one of their own, or their answers might never
        // arrive.
        if (!_sent.empty() && _sent.back().kind != Sent::Kind::Sync) sync();
        while (!_sent.empty() && !_lost) readThroughSync();
        // libpq refuses to leave pipeline mode while results are unread, hence the loop before it.
        if (!_lost && PQexitPipelineMode(_conn) == 0) fail(check(_conn, nullptr));
    }
    if (_failure.code != 0) return _failure;
    answer = std::move(_answer);
    return ResultMsg{};
}

}  // namespace VarnelSpace::postgres
