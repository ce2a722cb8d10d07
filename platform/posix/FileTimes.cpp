#include "platform/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/PathMap.h"

namespace vnl::platform {

bool fileDosDateTime(const std::string& path, std::uint32_t& dosDateTime) {
    const std::optional<std::string> native = nativePath(path);
    struct stat st {};
    if (!native || ::stat(native->c_str(), &st) != 0) return false;
    const std::time_t written = st.st_mtim.tv_sec;
    std::tm local{};
    if (::localtime_r(&written, &local) == nullptr) return false;
    return packDosDateTime(fromTm(local, 0), dosDateTime);
}

bool setFileDosDateTime(const std::string& path, std::uint32_t dosDateTime) {
    const std::optional<std::string> native = nativePath(path);
    LocalTime parts;
    // unpackDosDateTime refuses a day past the month's end, which mktime
    // would roll into the next month.
    if (!native || !unpackDosDateTime(dosDateTime, parts)) return false;
    std::tm local = toTm(parts);
    const std::time_t utc = std::mktime(&local);
    if (utc == static_cast<std::time_t>(-1)) return false;
    struct timespec times[2]{};
    times[0].tv_sec = utc;  // last access
    times[1].tv_sec = utc;  // last write
    return ::utimensat(AT_FDCWD, native->c_str(), times, 0) == 0;
}

}  // namespace vnl::platform
