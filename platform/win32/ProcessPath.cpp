#include "platform/ProcessPath.h"

#include <windows.h>

#include <vector>

#include "platform/win32/Wide.h"

namespace vnl::platform {

std::string executablePath() {
    // GetModuleFileNameW cuts a path that does not fit; grow until it fits.
    for (DWORD size = 256; size <= (1u << 16); size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return std::string();
        if (length < size) return win32::fromWide(std::wstring(buffer.data(), length));
    }
    return std::string();
}

}  // namespace vnl::platform
