#pragma once

// The C++ interface's side of the benchmarks that measure another interface
// over it (the C interface, the portable layer): the same rows written and
// queried, with the statement echo off. Declared without the library's
// headers, so a unit over another interface can call them.

#include <cstddef>
#include <string>

#include "BenchCase.h"

namespace vnl::bench {

// Copies the empty instance file to file, queues count rows one by one
// through addITableData (the record reused) and commits once.
void cxxInterfaceWrites(const std::string& file, std::size_t count, Stopwatch& watch);
// Every row of the filled instance file of count rows through getITableData.
void cxxInterfaceQuery(std::size_t count, Stopwatch& watch);
// Aborts unless file's T_Rows holds count rows.
void expectStoredRows(const std::string& file, std::size_t count);

}  // namespace vnl::bench
