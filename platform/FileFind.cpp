#include "platform/FileFind.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/PathMap.h"

namespace vnl::platform {

namespace {

bool hasWildcard(const std::string& piece) {
    return piece.find_first_of("*?") != std::string::npos;
}

// Matches name against a pattern of literal characters, * and ?.
bool wildcardMatch(const char* pattern, const char* name) {
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name != '\0') {
        if (*pattern == '?' || (*pattern != '*' && *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (*pattern == '*') {
            starPattern = pattern++;
            starName = name;
        } else if (starPattern != nullptr) {
            pattern = starPattern + 1;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool nameMatches(const std::string& piece, const std::string& name) {
    if (piece == "*" || piece == "*.*") return true;
    return wildcardMatch(piece.c_str(), name.c_str());
}

// Describes folder/name; false when it has vanished. A symbolic link carries
// the reparse bit with the kind of its target, so that a recursive delete
// removes the link rather than what it points to.
bool describe(const std::string& folder, const std::string& name, FindEntry& entry) {
    const std::string full = folder + "/" + name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0) return false;
    entry.name = name;
    entry.attributes = 0;
    entry.size = 0;
    if (S_ISLNK(st.st_mode)) {
        entry.attributes |= kAttributeReparsePoint;
        if (::stat(full.c_str(), &st) != 0) return true;
    }
    if (S_ISDIR(st.st_mode)) {
        entry.attributes |= kAttributeDirectory;
    } else {
        entry.attributes |= kAttributeArchive;
        entry.size = static_cast<std::uint64_t>(st.st_size);
    }
    return true;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool findEntries(const std::string& pattern, std::vector<FindEntry>& entries) {
    entries.clear();
    const std::string native = toNativePath(pattern);
    const size_t slash = native.rfind('/');
    std::string folder = slash == std::string::npos ? "." : native.substr(0, slash);
    if (slash == 0) folder = "/";
    const std::string piece = slash == std::string::npos ? native : native.substr(slash + 1);
    if (piece.empty()) return false;

    if (!hasWildcard(piece)) {
        FindEntry entry;
        if (!describe(folder, piece, entry)) return false;
        entries.push_back(entry);
        return true;
    }

    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return false;
    std::vector<std::string> names;
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string name = item->d_name;
        if (name != "." && name != ".." && nameMatches(piece, name)) names.push_back(name);
    }
    dir.reset();
    std::sort(names.begin(), names.end());
    std::vector<std::string> selfAndParent;
    for (const char* self : {".", ".."}) {
        if (nameMatches(piece, self)) selfAndParent.push_back(self);
    }
    names.insert(names.begin(), selfAndParent.begin(), selfAndParent.end());
    for (const std::string& name : names) {
        FindEntry entry;
        if (describe(folder, name, entry)) entries.push_back(entry);
    }
    return !entries.empty();
}

}  // namespace vnl::platform
