#include "platform/PageMemory.h"

#include <windows.h>

#include <cstring>

namespace vnl::platform {

std::size_t wholePages(std::size_t bytes) {
    static const std::size_t page = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return (bytes + page - 1) / page * page;
}

void* mapPages(std::size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

// Windows cannot move a range: the bytes are copied into a new one. Pages of
// the new range that are never written still take no memory.
void* remapPages(void* data, std::size_t oldBytes, std::size_t newBytes) {
    void* moved = mapPages(newBytes);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, data, oldBytes < newBytes ? oldBytes : newBytes);
    unmapPages(data, oldBytes);
    return moved;
}

void unmapPages(void* data, std::size_t /*bytes*/) { VirtualFree(data, 0, MEM_RELEASE); }

}  // namespace vnl::platform
