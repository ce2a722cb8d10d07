/*
 * Prepares the file that the load tests write to, and judges it when they are done. The set-up
 * builds a catalogue with one locked model version and creates an instance file from it, then
 * closes its sessions so that the load opens its own. After the run, the batches found in the file
 * are compared with what the writers reported as committed and what the readers reported as seen.
 * Sizes come from the environment, with the defaults of LoadSize wherever a variable gives no
 * positive number.
 */
#include "load/LoadCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "faults/FaultSupport.h"
#include "support/CatalogueBuilder.h"
#include "support/StdoutCapture.h"
#include "support/TestDirectory.h"
#include "support/TestEngine.h"

using namespace VarnelSpace;

namespace vnl::load {
namespace {

// An unset variable, "0", "-3" and "abc" all give the fallback, since atoi returns 0 for text
// without a leading number. "12x" counts as 12.
int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

}  // namespace

LoadSize LoadSize::fromEnvironment() {
    LoadSize size;
    // The load:: prefix is needed: inside this member function the plain name would find
    // LoadSize::fromEnvironment, which takes no arguments, and hide the helper above. The current
    // member value is passed as the fallback, so the defaults stay in the struct alone.
    size.writers = load::fromEnvironment("VNL_LOAD_WRITERS", size.writers);
    size.readers = load::fromEnvironment("VNL_LOAD_READERS", size.readers);
    size.rounds = load::fromEnvironment("VNL_LOAD_ROUNDS", size.rounds);
    size.rows = load::fromEnvironment("VNL_LOAD_ROWS", size.rows);
    size.kills = load::fromEnvironment("VNL_LOAD_KILLS", size.kills);
    return size;
}

bool holdsOneRead(int reader) { return reader == 0 && !test::onTestServer(); }

void expectIntact(VNLSession* session) {
    if (!test::onTestServer()) {
        EXPECT_EQ(faults::integrityCheck(session), "ok");
    }
}

void createLoadInstance(const std::string& file) {
    faults::writeQuietLogConfig(test::testDirectory());
    // The catalogue's commits print their batches.
    test::StdoutCapture capture;
    capture.start();
    VNLService service;
    VNLSession* opened = nullptr;
    ASSERT_EQ(service.createSession(service.catalogPath(), opened).code, 0);
    std::unique_ptr<VNLSession> catalogue(opened);
    MetaDataManager metaData(catalogue.get());
    ASSERT_EQ(metaData.createMetaDataDBTables().code, 0);
    test::CatalogueBuilder builder(metaData);
    const int modelId = builder.addModelVersion(kModel).ID;
    const int tableId = builder.addTable(modelId, kTable, kTable, 1, 1);
    // These four are of kind 1 and Label is of kind 2, numbered as the catalogue numbers its
    // column kinds.
    for (const char* name : {"Batch", "Attempt", "Seq", "Count"}) builder.addColumn(tableId, name, name, 1);
    builder.addColumn(tableId, "Label", "Label", 2);
    // Locking comes after the table and its columns are in place and before the instance is made
    // from the version.
    ASSERT_EQ(metaData.lockEntityModelVersion(modelId).code, 0);

    InstanceDataManager creator(catalogue.get(), 0);
    IEntityModel info;
    info.Name = kModel;
    info.Version = 1;
    info.location = file;
    VNLSession* made = nullptr;
    ResultMsg created = creator.createEntityModelInstance_Create(info, made, 1);
    // Deleted before the assertion, because a failed ASSERT returns at once and would leak the
    // session. Deleting a null pointer does nothing, so a creation that made no session is covered
    // too.
    delete made;
    ASSERT_EQ(created.code, 0) << faults::utf8(created.message);
}

// Compares in three passes: the file against the commits, the commits against the file, and the
// sightings against the commits. The function returns a value, so the fatal ASSERT macros cannot
// be used here; a session that did not open ends it early with 0 rows.
long checkFile(const std::string& file, const Attempts& committed, const Sightings& seen,
               const std::set<int>& mayBeThere) {
    VNLService service;
    VNLSession* opened = nullptr;
    EXPECT_EQ(service.createSession(file, opened).code, 0);
    std::unique_ptr<VNLSession> session(opened);
    if (!session) return 0;
    expectIntact(session.get());

    FileBatches batches;
    long rows = 0;
    ResultMsg read = readAllBatches(session.get(), batches, &rows);
    EXPECT_EQ(read.code, 0) << faults::utf8(read.message);
    for (const auto& [batch, rowsOfBatch] : batches) {
        // An empty text means the batch is whole. This applies to the batches in mayBeThere as
        // well: they may be absent, but not partly present.
        EXPECT_EQ(wholeBatchFault(batch, rowsOfBatch), "");
        const auto told = committed.find(batch);
        if (told == committed.end()) {
            EXPECT_EQ(mayBeThere.count(batch), 1u) << "batch " << batch << " was never committed";
            continue;
        }
        // A whole batch can still be the wrong one. If batch 7 was committed as attempt 2 and the
        // file holds the rows of attempt 1, this check fails.
        EXPECT_EQ(rowsOfBatch.seqsByAttempt.begin()->first, told->second)
            << "batch " << batch << " holds the rows of an attempt that was not committed";
    }
    // The loop above visits only batches that are in the file, so a committed batch that was lost
    // shows up only here.
    for (const auto& [batch, attempt] : committed) {
        EXPECT_EQ(batches.count(batch), 1u) << "committed batch " << batch << " is missing";
    }
    for (const auto& [batch, attempt] : seen) {
        const auto told = committed.find(batch);
        // With batch 7 committed as attempt 2, a sighting of attempt 1 does not count as committed
        // and passes only if 7 is in mayBeThere, where the attempt is not compared.
        const bool ofCommitted = told != committed.end() && told->second == attempt;
        EXPECT_TRUE(ofCommitted || mayBeThere.count(batch) == 1)
            << "a reader saw attempt " << attempt << " of batch " << batch << ", which was not committed";
    }
    return rows;
}

void printFigures(const std::string& run, const WriterStats& writers, const ReaderStats& readers, long rowsVerified) {
    std::printf(
        "load figures %s: commits %ld, busy retries %ld, rows verified %ld, slowest commit %.3f s, "
        "reads %ld (%ld rows, %ld busy)\n",
        run.c_str(), writers.commits, writers.busyRetries, rowsVerified,
        static_cast<double>(writers.slowestCommitUs) / 1e6, readers.reads, readers.rowsSeen, readers.busy);
    // Output to a pipe or file is buffered, so the flush makes the line available to a collecting
    // script at once.
    std::fflush(stdout);
    ::testing::Test::RecordProperty("commits", static_cast<int>(writers.commits));
    ::testing::Test::RecordProperty("busy_retries", static_cast<int>(writers.busyRetries));
    ::testing::Test::RecordProperty("rows_verified", static_cast<int>(rowsVerified));
    ::testing::Test::RecordProperty("slowest_commit_us", static_cast<int>(writers.slowestCommitUs));
}

}  // namespace vnl::load
