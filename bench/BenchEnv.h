#pragma once

// What every benchmark program needs from its surroundings: standard output
// of the library sent to /dev/null while the report goes to the terminal,
// files copied and removed, and the process's resident memory.

#include <cstddef>
#include <ostream>
#include <string>

namespace vnl::bench {

// Moves file descriptor 1 to /dev/null for the rest of the process, so that
// the batches commit prints and the query texts cost a write to nowhere;
// report() writes where standard output went before.
void silenceLibraryOutput();
std::ostream& report();
// The file descriptor report() writes to (standard error before silencing).
int reportDescriptor();

// Copies from over to, replacing to; removes a journal left beside to.
void copyFile(const std::string& from, const std::string& to);
void removeFile(const std::string& path);
bool fileExists(const std::string& path);

// Resident memory in bytes: now, and the peak since resetPeakMemory().
// Without /proc the values are 0.
void resetPeakMemory();
std::size_t residentBytes();
std::size_t peakResidentBytes();

}  // namespace vnl::bench
