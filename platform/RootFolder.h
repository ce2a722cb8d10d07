#pragma once

#include <string>

namespace vnl::platform {

// True when folder names the root of a file system, or of a share, once "."
// and ".." are resolved: nothing may delete it as a whole. On Windows the
// full path is resolved first (the working folder and drive included); the
// roots are "C:\", "\\server\share\" in every form ("//server/share",
// "\\?\UNC\server\share"), "\\?\C:\", "\\.\C:\" and the like, and an empty
// path, which names the working folder's drive root there: a refusal is the
// safe answer. Elsewhere "/", "C:\" and "\" (all mapped to "/"), a prefixed
// drive root and a share root, which this system cannot reach but still
// refuses as a root.
bool isRootFolder(const std::string& folder);

}  // namespace vnl::platform
