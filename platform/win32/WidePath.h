#pragma once

#include <string>

namespace vnl::platform::win32 {

// A path as the wide file functions take it: UTF-16 (Wide.h), and when its
// full form is too long for them (MAX_PATH less the 12 characters a folder
// must leave free), that full form behind the prefix "\\?\" ("\\?\UNC\" for
// a share), which lifts the limit. A path that carries "\\?\" already is
// cleaned as the system cleans a plain one (slashes, runs of backslashes,
// "." and "..", a trailing backslash), since the prefix turns that off and
// the helpers join names with backslashes and list "." of a folder.
std::wstring widePath(const std::string& path);

// GetFullPathNameW: path made absolute with "." and ".." resolved (a "\\?\"
// path as it is); empty when it cannot be resolved.
std::wstring fullPath(const std::wstring& path);

}  // namespace vnl::platform::win32
