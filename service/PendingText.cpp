#include "service/PendingText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/PageMemory.h"

namespace VarnelSpace {

namespace {

// From this capacity on the text lies in pages of its own (platform/PageMemory.h).
constexpr std::size_t kPagedFrom = 1 << 20;

}  // namespace

VNLSession::PendingText::~PendingText() {
    if (_capacity >= kPagedFrom) {
        vnl::platform::unmapPages(_data, _capacity);
    } else {
        std::free(_data);
    }
}

void VNLSession::PendingText::append(const char* data, std::size_t size) {
    const std::size_t needed = _size + size + 1;  // and the NUL byte
    if (needed > _capacity) {
        std::size_t capacity = std::max<std::size_t>(needed, _capacity * 2);
        void* grown = nullptr;
        if (capacity < kPagedFrom) {
            grown = std::realloc(_data, capacity);
        } else {
            // Paged text grows without copying, so a step of kPagedFrom is
            // enough: the memory taken follows the text, not twice its size.
            capacity = vnl::platform::wholePages((needed + kPagedFrom - 1) / kPagedFrom * kPagedFrom);
            if (_capacity >= kPagedFrom) {
                grown = vnl::platform::remapPages(_data, _capacity, capacity);
            } else if ((grown = vnl::platform::mapPages(capacity)) != nullptr) {
                if (_data != nullptr) std::memcpy(grown, _data, _size);
                std::free(_data);
            }
        }
        if (grown == nullptr) throw std::bad_alloc();
        _data = static_cast<char*>(grown);
        _capacity = capacity;
    }
    std::memcpy(_data + _size, data, size);
    _size += size;
    _data[_size] = '\0';
}

void VNLSession::PendingText::swap(PendingText& other) noexcept {
    std::swap(_data, other._data);
    std::swap(_size, other._size);
    std::swap(_capacity, other._capacity);
}

}  // namespace VarnelSpace
