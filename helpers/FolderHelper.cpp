#include "VarnelSpace/FolderHelper.h"

#include <cstdio>

#include "VarnelSpace/FileHelper.h"
#include "VarnelSpace/StringHelper.h"
#include "platform/FileFind.h"
#include "platform/FileOps.h"
#include "platform/RootFolder.h"

namespace VarnelSpace {

namespace {

using vnl::platform::FindEntry;
using vnl::platform::kAttributeDirectory;
using vnl::platform::kAttributeReparsePoint;

bool isSelfOrParent(const std::string& name) { return name == "." || name == ".."; }

bool isDirectory(const FindEntry& entry) { return (entry.attributes & kAttributeDirectory) != 0; }

// The text without spaces at either end.
std::string trimmed(std::string text) {
    StringHelper::TrimLeftSpace(text);
    StringHelper::TrimRightSpace(text);
    return text;
}

std::string withTrailingBackslash(std::string folder) {
    if (!StringHelper::stringEndWith(folder, "\\")) folder += "\\";
    return folder;
}

// The entries of folder + "*.*", or none when the folder cannot be listed.
std::vector<FindEntry> listFolder(const std::string& folderWithBackslash) {
    std::vector<FindEntry> entries;
    vnl::platform::findEntries(folderWithBackslash + "*.*", entries);
    return entries;
}

}  // namespace

bool FolderHelper::FolderExists(std::string path) {
    if (trimmed(path).size() < 3) return false;
    // A drive root such as C:\ keeps its backslash.
    if (path.size() >= 2 && path.back() == '\\' && path[path.size() - 2] != ':') path.pop_back();
    vnl::platform::PathStatus status;
    return vnl::platform::statPath(path, status) && (status.mode & vnl::platform::kModeDirectory) != 0;
}

int FolderHelper::createDirFolder(std::string path) {
    if (FolderExists(path)) return 1;
    return vnl::platform::makeDirectory(path) == 0 ? 0 : -1;
}

bool FolderHelper::createDirs(std::string path) {
    if (FolderExists(path)) return true;
    return vnl::platform::makeDirectories(path) && FolderExists(path);
}

void FolderHelper::folderPathStrNormalize(std::string& path) {
    StringHelper::string_replace(path, "/", "\\");
    if (!StringHelper::stringEndWith(path, "\\")) path += "\\";
    // Two leading backslashes start a share or a prefixed path
    // ("\\server\share", "\\?\C:\", "\\.\C:\") and stay two; every
    // other run of backslashes becomes one.
    const bool twoLeading = path.rfind("\\\\", 0) == 0;
    while (StringHelper::isSubStr(path, "\\\\")) StringHelper::string_replace(path, "\\\\", "\\");
    if (twoLeading) path.insert(0, "\\");
}

int FolderHelper::DelDir(std::string& path) {
    std::string folder = path;
    folderPathStrNormalize(folder);
    // An empty path normalises to "\", the root: a whole file system, or a
    // whole share, is never deleted by accident.
    if (vnl::platform::isRootFolder(folder)) {
        std::printf("%s", folder.c_str());
        std::printf("refused: a root folder is never deleted!\n");
        return 1;
    }
    // A folder that is a link (a symbolic link, a junction) goes itself;
    // what it points to is never entered.
    if (vnl::platform::isLink(folder)) {
        const int removed = vnl::platform::removeLink(folder);
        std::printf("删除目录: %s\n", folder.c_str());
        return removed;
    }
    std::vector<FindEntry> entries;
    if (!vnl::platform::findEntries(folder + "*.*", entries)) {
        std::printf("%s", folder.c_str());
        std::printf("read first file fail! Maybe this file doesn't exist!\n");
        return 1;
    }
    int result = 0;
    // The first entry (the folder itself) is passed over.
    for (size_t i = 1; i < entries.size(); ++i) {
        const FindEntry& entry = entries[i];
        if (entry.attributes == kAttributeDirectory) {
            if (isSelfOrParent(entry.name)) continue;
            std::string sub = folder + "\\" + entry.name;
            result += DelDir(sub);
        } else {
            const std::string file = folder + "\\" + entry.name;
            std::printf("删除文件: %s\n", file.c_str());
            // A link, to a folder or to a file, is removed as it stands.
            const bool link = (entry.attributes & kAttributeReparsePoint) != 0;
            result += link ? vnl::platform::removeLink(file) : vnl::platform::removeFile(file);
        }
    }
    result += vnl::platform::removeDirectory(folder);
    std::printf("删除目录: %s\n", folder.c_str());
    return result;
}

std::string FolderHelper::folderPathFromFullPath(std::string path) {
    const int kind = StringHelper::pathType(path);
    if (kind == 0) return path;
    if (kind == 1) return folderPathFromFileFullPathStr(path);
    return std::string();
}

std::string FolderHelper::folderPathFromFileFullPathStr(std::string path) {
    StringHelper::string_replace(path, "/", "\\");
    const std::vector<std::string> pieces = StringHelper::splitString(path, "\\");
    if (pieces.empty()) return std::string();
    return path.substr(0, path.size() - pieces.back().size());
}

std::vector<std::string> FolderHelper::SubFolderNames(std::string folder) {
    std::vector<std::string> names;
    for (const FindEntry& entry : listFolder(withTrailingBackslash(folder))) {
        if (isDirectory(entry) && !isSelfOrParent(entry.name)) names.push_back(entry.name);
    }
    return names;
}

void FolderHelper::SubFolderPathsR(std::string folder, std::vector<std::string>& paths) {
    for (const std::string& name : SubFolderNames(folder)) {
        const std::string sub = folder + "\\" + name;
        paths.push_back(sub);
        SubFolderPathsR(sub, paths);
    }
}

std::vector<std::string> FolderHelper::FilesInFolder(std::string folder) {
    std::vector<std::string> names;
    if (trimmed(folder).size() < 3) return names;
    for (const FindEntry& entry : listFolder(withTrailingBackslash(folder))) {
        if (!isDirectory(entry)) names.push_back(entry.name);
    }
    return names;
}

int FolderHelper::copyDir(std::string source, std::string destination) {
    if (StringHelper::isSubStr(destination, source)) return 11;
    vnl::platform::makeDirectory(destination);
    std::vector<FindEntry> entries;
    if (!vnl::platform::findEntries(source + "\\*.*", entries)) return 3;
    for (const FindEntry& entry : entries) {
        const std::string from = source + "\\" + entry.name;
        const std::string to = destination + "\\" + entry.name;
        if (isDirectory(entry)) {
            if (isSelfOrParent(entry.name)) continue;
            if (copyDir(from, to) != 0) return 2;
        } else if (FileHelper::copyFile(from, to) != 0) {
            return 1;
        }
    }
    return 0;
}

}  // namespace VarnelSpace
