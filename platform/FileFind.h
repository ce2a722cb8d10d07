#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vnl::platform {

// Attribute bits of a listed entry, as the Windows find functions give them.
constexpr unsigned kAttributeDirectory = 0x10;
constexpr unsigned kAttributeArchive = 0x20;        // an ordinary file
constexpr unsigned kAttributeReparsePoint = 0x400;  // a link: symbolic link, junction

struct FindEntry {
    std::string name;
    unsigned attributes = 0;
    std::uint64_t size = 0;  // bytes; 0 for folders
};

// Stand-in for the find functions (_findfirst, _findnext, _findclose): lists
// the entries matching pattern, for example "folder\*.*". The last piece of
// the pattern may hold the wildcards * and ?; "*" and "*.*" match every name,
// "." and ".." included, which come first; the other entries follow sorted by
// name. A piece without wildcards looks up that one entry. Returns false, with
// no entries, when the folder cannot be read or nothing matches.
bool findEntries(const std::string& pattern, std::vector<FindEntry>& entries);

// What each platform supplies to findEntries. folder is empty for the
// working folder or ends with its separator.
// Appends every name in folder, in any order; false when it cannot be read.
bool listFolderNames(const std::string& folder, std::vector<std::string>& names);
// Describes folder + name; false when it is missing.
bool describeEntry(const std::string& folder, const std::string& name, FindEntry& entry);

}  // namespace vnl::platform
