/*
 * Routes a run of row inserts, first into a COPY while the rows fit it, then through a pipeline.
 * The copy is tried once, on the first row; after it ends, all later rows take the pipeline. A row
 * with RETURNING waits in _held, because a copied row gives no answer.
 */
#include "InsertRun.h"

#include <utility>

namespace VarnelSpace::postgres {

InsertRun::InsertRun(PGconn* conn, bool& preparedLeft) : _conn(conn), _preparedLeft(preparedLeft) {}

InsertPipeline& InsertRun::pipeline() {
    // Built on first use, since pipeline mode needs an idle connection and a running COPY keeps it
    // busy.
    if (!_pipeline) _pipeline = std::make_unique<InsertPipeline>(_conn, _preparedLeft);
    return *_pipeline;
}

bool InsertRun::add(const BatchStatement& statement, const RowInsert& insert, std::size_t ordinal) {
    if (_failure.code != 0) return false;
    if (!_copyTried) {
        _copyTried = true;
        _copy = InsertCopy::start(_conn, insert, _failure);
        if (_failure.code != 0) return false;
        _copyStart = statement.begin;
        _copyOrdinal = ordinal;
    }
    if (_copy) {
        if (_copy->fits(insert)) {
            // Another row has arrived, so the held one was not the last and is copied ahead of it,
            // keeping the batch's order.
            if (_holding) _copy->put(_held.insert);
            _holding = insert.returning;
            if (_holding) {
                _held.statement = statement;
                _held.insert = insert;
                _held.ordinal = ordinal;
            } else {
                _copy->put(insert);
            }
            return true;
        }
        // The held row joins the copy here too, as this insert follows it.
        if (!endCopy(true)) return false;
    }
    return pipeline().add(statement, insert, ordinal);
}

bool InsertRun::endCopy(bool copyHeld) {
    if (copyHeld && _holding) {
        _copy->put(_held.insert);
        _holding = false;
    }
    _failure = _copy->end(_copyStart, _copyOrdinal);
    _copy.reset();
    return _failure.code == 0;
}

ResultMsg InsertRun::finish(BatchAnswer& answer) {
    if (_copy) {
        // The held row is the run's last: it runs as an insert and answers.
        const bool lastHeld = _holding;
        _holding = false;
        // If the copy failed, the held row is not sent.
        if (endCopy(false) && lastHeld) static_cast<void>(pipeline().add(_held.statement, _held.insert, _held.ordinal));
    }
    if (_pipeline) {
        ResultMsg piped = _pipeline->finish(answer);
        if (_failure.code == 0) _failure = std::move(piped);
    } else if (_failure.code == 0) {
        answer.hadRow = false;  // the last row was copied
    }
    return _failure;
}

}  // namespace VarnelSpace::postgres
