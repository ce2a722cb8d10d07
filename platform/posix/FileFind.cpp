#include "platform/FileFind.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace vnl::platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool listFolderNames(const std::string& folder, std::vector<std::string>& names) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) return false;
    while (const dirent* item = ::readdir(dir.get())) names.push_back(item->d_name);
    return true;
}

// A symbolic link carries the reparse bit with the kind of its target, so
// that a recursive delete removes the link rather than what it points to.
bool describeEntry(const std::string& folder, const std::string& name, FindEntry& entry) {
    const std::string full = folder + name;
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

}  // namespace vnl::platform
