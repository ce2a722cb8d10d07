#pragma once

// The rows, catalogue models and database files the benchmarks share. Files
// live in the working directory; each is made once per process, on first use.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "VarnelSpace/VarnelSpace.h"

namespace vnl::bench {

// The six-column instance table: integer, text of 20 characters (a quote in
// every tenth row), real, text of 40, integer, text of 10.
constexpr const char* kRowsTable = "T_Rows";
constexpr int kRowColumns = 6;
extern const std::array<const char*, kRowColumns> kRowColumnNames;
extern const std::array<int, kRowColumns> kRowColumnKinds;

// Row i of every benchmark, as the host hands it in (texts) and as a raw
// program binds it (typed values). The vector may hold more than count rows.
struct RowValues {
    std::array<std::string, kRowColumns> text;
    std::int64_t first = 0;
    double third = 0;
    std::int64_t fifth = 0;
};
const std::vector<RowValues>& rowValues(std::size_t count);

// The insert text the row writes build for rows 0..count-1, made here by the
// same rule, and the same followed by the row-id query after every insert.
std::string insertText(std::size_t count, bool withRowIdQuery);

// The blob table and the size of its cells.
constexpr const char* kBlobTable = "T_Blob";
constexpr const char* kBlobColumn = "v";
constexpr int kBlobCells = 10000;
constexpr int kBlobWriteCells = 2000;
constexpr int kBlobValues = 1000;

// The one service of the process; its catalogue is ./VNLConfig.vnl.
VarnelSpace::VNLService& service();
VarnelSpace::VNLSession* catalogueSession();

// An instance file of the model with T_Rows and T_Blob, with no rows.
const std::string& emptyInstanceFile();
// The same holding rows 0..count-1 in T_Rows.
const std::string& filledInstanceFile(std::size_t count);
// The same holding kBlobCells rows in T_Blob (IDs 1..kBlobCells), cells empty.
const std::string& blobInstanceFile();

// The model of 100 tables of 40 columns, for instance creation.
constexpr const char* kWideModel = "Wide";
constexpr int kWideTables = 100;
constexpr int kWideColumns = 40;
void prepareWideModel();

// An instance file of version 1 of the model "Grow", whose table T_Grow holds
// kGrowRows rows; version 2 adds kGrowNewColumns columns to T_Grow.
constexpr const char* kGrowModel = "Grow";
constexpr const char* kGrowTable = "T_Grow";
constexpr int kGrowRows = 100000;
constexpr int kGrowNewColumns = 50;
const std::string& growInstanceFile();

// The models of the schema tools' cases, "Tools<tables>": version 1 has
// tables tables of kToolsColumns columns; version 2 keeps them all, adds one
// column to each and adds a tenth as many tables again. The instance file is
// one of version 1, without rows.
constexpr int kToolsColumns = 20;
std::string toolsModel(int tables);
const std::string& toolsInstanceFile(int tables);

// Opens a session on path; aborts the benchmark program when that fails.
VarnelSpace::VNLSession* openSession(const std::string& path);

// Column records of T_Rows as a query selects them: id first.
std::vector<VarnelSpace::MNormalColumn> rowQueryColumns();

}  // namespace vnl::bench
