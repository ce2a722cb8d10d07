#pragma once

// The rows, catalogue models and database files the benchmarks share. Files
// live in the working directory; each is made once per process, on first use.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "BenchRows.h"
#include "VarnelSpace/VarnelSpace.h"

namespace vnl::bench {

// The insert text the row writes build for rows 0..count-1, made here by the
// same rule, and the same followed by the row-id query after every insert.
std::string insertText(std::size_t count, bool withRowIdQuery);

// The model of the row and blob cases, version 1: T_Rows and T_Blob.
constexpr const char* kBenchModel = "Bench";

// Creates an instance of version of model at path (a file, removed first,
// or a server location).
void createInstance(const std::string& model, int version, const std::string& path);

// The blob table and the size of its cells.
constexpr const char* kBlobTable = "T_Blob";
constexpr const char* kBlobColumn = "v";
constexpr int kBlobCells = 10000;
constexpr int kBlobWriteCells = 2000;
constexpr int kBlobValues = 1000;

// The one service of the process; its catalogue is ./VNLConfig.vnl.
VarnelSpace::VNLService& service();
VarnelSpace::VNLSession* catalogueSession();

// An instance file of the model with T_Rows and T_Blob holding kBlobCells
// rows in T_Blob (IDs 1..kBlobCells), cells empty.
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

// A record of T_Rows with its names and kinds and no values, as the row
// writes fill it.
VarnelSpace::ITableData rowsRecord();

// Column records of T_Rows as a query selects them: id first.
std::vector<VarnelSpace::MNormalColumn> rowQueryColumns();

}  // namespace vnl::bench
