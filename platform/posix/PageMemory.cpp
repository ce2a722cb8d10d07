#include "platform/PageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace vnl::platform {

std::size_t wholePages(std::size_t bytes) {
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

void* mapPages(std::size_t bytes) {
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return data == MAP_FAILED ? nullptr : data;
}

void* remapPages(void* data, std::size_t oldBytes, std::size_t newBytes) {
    void* moved = mremap(data, oldBytes, newBytes, MREMAP_MAYMOVE);
    return moved == MAP_FAILED ? nullptr : moved;
}

void unmapPages(void* data, std::size_t bytes) { munmap(data, bytes); }

}  // namespace vnl::platform
