#pragma once

#include <cstdint>
#include <string>

#include "platform/Clock.h"

namespace vnl::platform {

// MS-DOS date and time in one value: the date in the high 16 bits (years from
// 1980, month, day), the time in the low 16 bits (hour, minute, seconds in
// two-second steps).

// The local last-write time of the file or folder at path. False when the
// path is missing or its time lies outside 1980 to 2107.
bool fileDosDateTime(const std::string& path, std::uint32_t& dosDateTime);

// Sets the times of the file or folder at path to the local time dosDateTime.
// Access and write time are set, and on Windows the creation time too; other
// systems have no creation time to set. Local times are converted with the
// daylight-saving rule of the date's own year. False when the value is no
// valid date and time or setting fails.
bool setFileDosDateTime(const std::string& path, std::uint32_t dosDateTime);

// Packs parts (milliseconds are dropped); false when the year lies outside 1980 to 2107. A leap
// second (60) still fits the two-second field as 30.
bool packDosDateTime(const LocalTime& parts, std::uint32_t& dosDateTime);

// Unpacks dosDateTime; false when a field is out of its range, a day past
// the end of its month (31 April, 29 February 2023) included.
bool unpackDosDateTime(std::uint32_t dosDateTime, LocalTime& parts);

}  // namespace vnl::platform
