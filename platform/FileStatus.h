#pragma once

#include <string>

namespace vnl::platform {

enum class PathKind { Missing, Directory, File, Other };

// Kind of the entry at nativePath (already mapped with toNativePath),
// following symbolic links: Missing when it has no status.
PathKind pathKind(const std::string& nativePath);

}  // namespace vnl::platform
