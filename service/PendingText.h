#pragma once

// The buffer a session queues its SQL text in.

#include <cstddef>
#include <string_view>

#include "VarnelSpace/VNLService.h"

namespace VarnelSpace {

// Pending SQL text in one buffer; a large one lies in pages of its own,
// which growing moves instead of copying, so a bulk batch is never held
// twice while it grows. Always followed by a NUL byte.
class VNLSession::PendingText {
public:
    PendingText() = default;
    ~PendingText();
    PendingText(const PendingText&) = delete;
    PendingText& operator=(const PendingText&) = delete;

    void append(const char* data, std::size_t size);
    void swap(PendingText& other) noexcept;
    bool empty() const { return _size == 0; }
    std::size_t size() const { return _size; }
    const char* c_str() const { return _data != nullptr ? _data : ""; }
    std::string_view view() const { return std::string_view(c_str(), _size); }

private:
    char* _data = nullptr;
    std::size_t _size = 0;
    std::size_t _capacity = 0;
};

}  // namespace VarnelSpace
