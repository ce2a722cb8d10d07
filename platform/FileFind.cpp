#include "platform/FileFind.h"

#include <algorithm>

#include "platform/PathMap.h"

namespace vnl::platform {

namespace {

bool hasWildcard(const std::string& piece) { return piece.find_first_of("*?") != std::string::npos; }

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

}  // namespace

bool findEntries(const std::string& pattern, std::vector<FindEntry>& entries) {
    entries.clear();
    const std::optional<std::string> mapped = nativePath(pattern);
    if (!mapped) return false;
    const std::string& native = *mapped;
    const size_t separator = native.find_last_of("/\\");
    // The folder keeps its separator, so that a root stays a root ("C:\", "/").
    const std::string folder = separator == std::string::npos ? std::string() : native.substr(0, separator + 1);
    const std::string piece = separator == std::string::npos ? native : native.substr(separator + 1);
    if (piece.empty()) return false;

    if (!hasWildcard(piece)) {
        FindEntry entry;
        if (!describeEntry(folder, piece, entry)) return false;
        entries.push_back(entry);
        return true;
    }

    std::vector<std::string> listed;
    if (!listFolderNames(folder, listed)) return false;
    std::vector<std::string> names;
    for (const std::string& name : listed) {
        if (name != "." && name != ".." && nameMatches(piece, name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> selfAndParent;
    for (const char* self : {".", ".."}) {
        if (nameMatches(piece, self)) selfAndParent.push_back(self);
    }
    names.insert(names.begin(), selfAndParent.begin(), selfAndParent.end());
    for (const std::string& name : names) {
        FindEntry entry;
        if (describeEntry(folder, name, entry)) entries.push_back(entry);
    }
    return !entries.empty();
}

}  // namespace vnl::platform
