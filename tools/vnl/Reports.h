#pragma once

// What each command found, apart from how it is printed. Texts the tool
// made (paths, names from the command line) are UTF-8; the library's records
// are kept as it handed them, and the printers show their texts.

#include <VarnelSpace/VarnelSpace.h>

#include <list>
#include <optional>
#include <string>
#include <vector>

#include "Failure.h"

namespace vnl::tool {

struct VersionReport {
    std::string library;
    std::string sqlite;
};

struct ModelsReport {
    std::string catalogue;
    std::list<VarnelSpace::MEntityModel> models;
};

struct TablesReport {
    std::string model;
    int version = 0;
    VarnelSpace::MMetaDataSet set;
};

struct DiffReport {
    std::string model;
    int from = 0;
    int to = 0;
    std::list<VarnelSpace::IVersionChange> changes;
};

struct CreateReport {
    std::string file;
    std::string model;
    int version = 0;
    std::list<VarnelSpace::MTable> tables;
};

struct TableRows {
    std::string name;  // as stored
    long long rows = 0;
};

struct InfoReport {
    std::string file;
    VarnelSpace::IEntityModel info;
    std::vector<TableRows> tables;
};

struct CheckReport {
    std::string file;
    VarnelSpace::IEntityModel info;
    std::list<VarnelSpace::ISchemaDifference> differences;
    bool dataChecked = false;         // false with --schema-only
    std::vector<std::string> damage;  // what SQLite's quick_check found, as it says it
};

// A plan, or with done the upgrade that ran it.
struct UpgradeReport {
    std::string file;
    VarnelSpace::IEntityModel info;  // as the file recorded it before
    int to = 0;
    std::list<VarnelSpace::IUpgradeStep> steps;
    std::string message;  // the library's, as it gave it
    bool done = false;
};

// rows: the table and its columns, then each row's cells, then the end.
struct RowsHeading {
    std::string file;
    std::string table;  // as stored
    std::list<VarnelSpace::IFileColumn> columns;
};

// One cell by its storage class.
struct Cell {
    enum class Storage { Null, Integer, Real, Text, Blob };
    Storage storage = Storage::Null;
    std::string text;     // integers, reals and texts as SQLite gives them
    long long bytes = 0;  // blobs: their length
    int doubles = -1;     // blobs the library reads as doubles: how many; -1 for other blobs
};

struct RowsReport {
    long long rows = 0;
    // A read that failed after rows had been handed on.
    std::optional<Failure> stopped;
};

// Whether a report found what its command looks for (exit 1).
inline bool foundSomething(const DiffReport& report) { return !report.changes.empty(); }
inline bool foundSomething(const CheckReport& report) { return !report.differences.empty() || !report.damage.empty(); }

}  // namespace vnl::tool
