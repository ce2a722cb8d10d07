#include "platform/PageMemory.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace vnl::platform {

namespace {

// Addresses reserved at once for a growing range: reserving costs no memory
// and no commit, only address space, of which a 64-bit process has plenty.
constexpr std::size_t kReservedBytes = sizeof(void*) >= 8 ? std::size_t(64) << 30 : std::size_t(256) << 20;

// A range reserved for reserveBytes with its first commitBytes committed.
void* reserveAndCommit(std::size_t reserveBytes, std::size_t commitBytes) {
    void* data = ::VirtualAlloc(nullptr, reserveBytes, MEM_RESERVE, PAGE_NOACCESS);
    if (data == nullptr) return nullptr;
    if (commitBytes > 0 && ::VirtualAlloc(data, commitBytes, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
        ::VirtualFree(data, 0, MEM_RELEASE);
        return nullptr;
    }
    return data;
}

// Bytes still reserved, uncommitted, right after the first bytes of data.
std::size_t reservedAfter(void* data, std::size_t bytes) {
    MEMORY_BASIC_INFORMATION info{};
    char* end = static_cast<char*>(data) + bytes;
    if (::VirtualQuery(end, &info, sizeof info) == 0 || info.AllocationBase != data || info.State != MEM_RESERVE) {
        return 0;
    }
    return info.RegionSize;
}

}  // namespace

std::size_t wholePages(std::size_t bytes) {
    static const std::size_t page = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return (bytes + page - 1) / page * page;
}

void* mapPages(std::size_t bytes) {
    void* data = reserveAndCommit(std::max(bytes, kReservedBytes), bytes);
    // Without that much address space, a range of the size asked for.
    return data != nullptr ? data : reserveAndCommit(bytes, bytes);
}

void* remapPages(void* data, std::size_t oldBytes, std::size_t newBytes) {
    if (newBytes <= oldBytes) {
        // The pages past the new end are given back, the range stays.
        if (newBytes < oldBytes &&
            !::VirtualFree(static_cast<char*>(data) + newBytes, oldBytes - newBytes, MEM_DECOMMIT)) {
            return nullptr;
        }
        return data;
    }
    if (newBytes - oldBytes <= reservedAfter(data, oldBytes)) {
        if (::VirtualAlloc(static_cast<char*>(data) + oldBytes, newBytes - oldBytes, MEM_COMMIT, PAGE_READWRITE) ==
            nullptr) {
            return nullptr;
        }
        return data;
    }
    // Past the reserved range: a larger one, and the bytes copied over once.
    void* moved = reserveAndCommit(std::max(newBytes * 2, kReservedBytes), newBytes);
    if (moved == nullptr) moved = reserveAndCommit(newBytes, newBytes);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, data, oldBytes);
    unmapPages(data, oldBytes);
    return moved;
}

void unmapPages(void* data, std::size_t /*bytes*/) { ::VirtualFree(data, 0, MEM_RELEASE); }

}  // namespace vnl::platform
