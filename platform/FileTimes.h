#pragma once

#include <cstdint>
#include <string>

namespace vnl::platform {

// MS-DOS date and time in one value: the date in the high 16 bits (years from
// 1980, month, day), the time in the low 16 bits (hour, minute, seconds in
// two-second steps).

// The local last-write time of the file or folder at path. False when the
// path is missing or its time lies outside 1980 to 2107.
bool fileDosDateTime(const std::string& path, std::uint32_t& dosDateTime);

// Sets the times of the file or folder at path to the local time dosDateTime.
// Access and write time are set; the creation time cannot be set here and is
// left alone. False when the value is no valid date and time or setting fails.
bool setFileDosDateTime(const std::string& path, std::uint32_t dosDateTime);

}  // namespace vnl::platform
