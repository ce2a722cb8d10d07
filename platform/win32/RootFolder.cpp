#include "platform/RootFolder.h"

#include "platform/WindowsRoot.h"
#include "platform/win32/WidePath.h"
#include "platform/win32/Wide.h"

namespace vnl::platform {

bool isRootFolder(const std::string& folder) {
    if (folder.empty()) return true;
    // The full path gives a drive to "\" and a folder to a relative path;
    // the check resolves "." and ".." itself, as "\\?\" paths keep them.
    const std::wstring full = win32::fullPath(win32::toWide(folder));
    return full.empty() || isOnlyWindowsRoot(full);  // refuse what cannot be resolved
}

}  // namespace vnl::platform
