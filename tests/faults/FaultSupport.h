#pragma once

// What the fault tests do through the library: open a session, make a
// table, queue rows, commit with the printed batch kept out of the log, and
// read back with a query through the session's own connection.

#include <list>
#include <string>
#include <vector>

#include "VarnelSpace/VarnelSpace.h"
#include "support/InstanceRecords.h"
#include "support/SqliteProbe.h"

namespace vnl::faults {

// Creates table with columns (name, kind) through the table builder.
VarnelSpace::ResultMsg createTable(VarnelSpace::VNLSession* session, const std::string& table,
                                   const std::vector<std::pair<std::string, int>>& columns);

// Queues count rows (Seq 0 .. count-1, Label "label <seq>") into table Rows.
void queueRows(VarnelSpace::VNLSession* session, int first, int count);

VarnelSpace::ResultMsg quietCommit(VarnelSpace::VNLSession* session);

struct QueryResult {
    VarnelSpace::ResultMsg result;
    test::Rows rows;
};

// Runs a query through the session's connection and reads columns 1..columns of each row as text.
QueryResult libraryQuery(VarnelSpace::VNLSession* session, const std::string& sql, int columns);

// The first line of PRAGMA integrity_check through the library ("ok" for a sound file).
std::string integrityCheck(VarnelSpace::VNLSession* session);

// Writes a VNlog.conf into dir that keeps the diagnostic logger's debug
// lines (two for every queued row) out of files, so that child processes
// queueing many rows stay fast and leave no large logs behind.
void writeQuietLogConfig(const std::string& dir);

// True in the AddressSanitizer build, where the long fault runs are cut short.
constexpr bool kSanitizedBuild =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

// The text of a library message (GBK) as UTF-8, for comparing against literals and printing.
std::string utf8(const std::string& gbk);

}  // namespace vnl::faults

namespace vnl::faults {

// Reads Seq and Label of every row of table (ID order) with the library's
// row query; the labels as stored.
VarnelSpace::ResultMsg readRows(VarnelSpace::VNLSession* session, const std::string& table,
                                std::vector<std::string>& labels);

// A result as one line of text and back, to pass it out of a child process.
std::string encodeResult(const VarnelSpace::ResultMsg& result);
VarnelSpace::ResultMsg decodeResult(const std::string& line);

}  // namespace vnl::faults
