#pragma once

// A run of row inserts in a batch. When the first one names a table the
// copy can fill (see InsertCopy), the rows go as the data of one COPY for
// as long as they fit it; a row with RETURNING is held back until the next
// row shows it was not the last, since only the batch's last statement
// answers. Every other row goes through the pipeline (see InsertPipeline).

#include <cstddef>
#include <memory>

#include "BatchStatements.h"
#include "InsertCopy.h"
#include "InsertPipeline.h"

namespace VarnelSpace::postgres {

class InsertRun {
public:
    InsertRun(PGconn* conn, bool& preparedLeft);

    // Sends or queues the insert, statement number ordinal of the batch.
    // False once a failure is known: send nothing more, and finish.
    bool add(const BatchStatement& statement, const RowInsert& insert, std::size_t ordinal);
    // Ends the run: the first failure with the failing row named, or code 0
    // with answer set by the run's last row.
    ResultMsg finish(BatchAnswer& answer);

private:
    struct Row {
        BatchStatement statement;
        RowInsert insert;
        std::size_t ordinal = 0;
    };

    // Ends the copy, the held row copied first when copyHeld.
    bool endCopy(bool copyHeld);
    InsertPipeline& pipeline();

    PGconn* _conn;
    bool& _preparedLeft;
    bool _copyTried = false;
    std::unique_ptr<InsertCopy> _copy;
    const char* _copyStart = nullptr;
    std::size_t _copyOrdinal = 0;
    Row _held;
    bool _holding = false;
    std::unique_ptr<InsertPipeline> _pipeline;
    ResultMsg _failure;
};

}  // namespace VarnelSpace::postgres
