#pragma once

/// @file
/// Static folder helpers. Paths may be given in Windows form; they are mapped
/// for the operating system.

#include <string>
#include <vector>

#include "Export.h"

namespace VarnelSpace {

/// Static folder helpers. Paths are narrow text (GBK on Windows).
class VNL_API FolderHelper {
public:
    /// True when path names a folder; texts shorter than 3 characters are refused.
    static bool FolderExists(std::string path);
    /// 1 existed, 0 created, -1 failed (one level only).
    static int createDirFolder(std::string path);
    /// Creates every missing level; true when the folder exists afterwards,
    /// false when it cannot be made (nothing is thrown).
    static bool createDirs(std::string path);
    /// `/` becomes `\`, a `\` ends the text, and every run of backslashes
    /// becomes one, but for two leading ones (`\\server\share`, `\\?\C:\`).
    static void folderPathStrNormalize(std::string& path);
    /// Deletes the folder and everything in it, printing each path; 0 when all of
    /// it went. A root or a share root is refused with 1; a link, the folder itself
    /// or one inside it, is removed without being entered.
    static int DelDir(std::string& path);
    /// The folder itself, or the folder of a file; empty when path names neither.
    static std::string folderPathFromFullPath(std::string path);
    /// path up to and including its last separator, by the text alone.
    static std::string folderPathFromFileFullPathStr(std::string path);
    /// The names of the folder's sub-folders.
    static std::vector<std::string> SubFolderNames(std::string folder);
    /// Appends the paths of every folder below folder, depth first.
    static void SubFolderPathsR(std::string folder, std::vector<std::string>& paths);
    /// The names of the files in the folder (not in its sub-folders).
    static std::vector<std::string> FilesInFolder(std::string folder);
    /// Copies the folder's tree into destination, made when missing.
    /// 0 copied, 1 a file failed, 2 a subfolder failed, 3 source not listed,
    /// 11 destination inside the source.
    static int copyDir(std::string source, std::string destination);
};

}  // namespace VarnelSpace
