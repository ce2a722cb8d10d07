#pragma once

// How far the root of a path in Windows form reaches, on narrow or wide
// text. Both separators count. Shared by the twins' root checks.

#include <cstddef>
#include <string>

namespace vnl::platform {

template <typename Char>
bool isSeparator(Char c) {
    return c == Char('\\') || c == Char('/');
}

// The end of the component that starts at pos (the next separator or the end).
template <typename Char>
std::size_t componentEnd(const std::basic_string<Char>& path, std::size_t pos) {
    while (pos < path.size() && !isSeparator(path[pos])) ++pos;
    return pos;
}

// The length of the root at the start of path: "\\server\share",
// "\\?\UNC\server\share", "\\?\C:", "\\.\C:" or another first name behind
// such a prefix ("\\?\Volume{...}"), "C:", or one separator; 0 for a
// relative path. A share named only in part ("\\server") is all root.
template <typename Char>
std::size_t windowsRootLength(const std::basic_string<Char>& path) {
    const auto at = [&](std::size_t i) { return i < path.size() ? path[i] : Char(0); };
    if (isSeparator(at(0)) && isSeparator(at(1))) {
        const bool prefixed = (at(2) == Char('?') || at(2) == Char('.')) && isSeparator(at(3));
        if (!prefixed) {
            const std::size_t server = componentEnd(path, 2);
            return server >= path.size() ? path.size() : componentEnd(path, server + 1);
        }
        const std::size_t first = componentEnd(path, 4);
        const bool unc = first == 7 && (at(4) == Char('U') || at(4) == Char('u')) &&
                         (at(5) == Char('N') || at(5) == Char('n')) && (at(6) == Char('C') || at(6) == Char('c'));
        if (!unc) return first;
        const std::size_t server = componentEnd(path, first + 1);
        return server >= path.size() ? path.size() : componentEnd(path, server + 1);
    }
    if (at(1) == Char(':') &&
        ((at(0) >= Char('A') && at(0) <= Char('Z')) || (at(0) >= Char('a') && at(0) <= Char('z')))) {
        return 2;
    }
    return isSeparator(at(0)) ? 1 : 0;
}

// True when path is rooted and nothing but separators, "." and ".." that
// climb back follow its root.
template <typename Char>
bool isOnlyWindowsRoot(const std::basic_string<Char>& path) {
    const std::size_t root = windowsRootLength(path);
    if (root == 0) return false;
    int depth = 0;
    for (std::size_t pos = root; pos < path.size();) {
        const std::size_t end = componentEnd(path, pos);
        const std::basic_string<Char> name = path.substr(pos, end - pos);
        if (name.size() == 2 && name[0] == Char('.') && name[1] == Char('.')) {
            if (depth > 0) --depth;
        } else if (!name.empty() && !(name.size() == 1 && name[0] == Char('.'))) {
            ++depth;
        }
        pos = end + 1;
    }
    return depth == 0;
}

}  // namespace vnl::platform
