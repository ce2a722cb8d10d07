#pragma once

// Memory for large buffers that grow, taken from the system in whole pages:
// growing never holds the bytes twice. Linux moves the pages to a larger
// range; Windows reserves a large range of addresses once and commits pages
// at its end as the buffer grows, in place, so that only the pages in use
// count against the commit limit. Pages never written take no memory.

#include <cstddef>

namespace vnl::platform {

// bytes rounded up to whole pages.
std::size_t wholePages(std::size_t bytes);

// A fresh zero-filled range of bytes (whole pages), or null when none can be had.
void* mapPages(std::size_t bytes);

// The range of oldBytes at data grown or shrunk to newBytes (whole pages),
// its contents kept; the result may lie elsewhere. Null when that fails, in
// which case data is unchanged.
void* remapPages(void* data, std::size_t oldBytes, std::size_t newBytes);

void unmapPages(void* data, std::size_t bytes);

}  // namespace vnl::platform
