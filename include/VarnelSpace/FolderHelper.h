#pragma once

// Static folder helpers. Paths may be given in Windows form; they are mapped
// for the operating system.

#include <string>
#include <vector>

#include "Export.h"

namespace VarnelSpace {

class VNL_API FolderHelper {
public:
    static bool FolderExists(std::string path);
    // 1 existed, 0 created, -1 failed (one level only).
    static int createDirFolder(std::string path);
    // Creates every missing level; true when the folder exists afterwards,
    // false when it cannot be made (nothing is thrown).
    static bool createDirs(std::string path);
    // "/" becomes "\", a "\" ends the text, and every run of backslashes
    // becomes one, but for two leading ones ("\\server\share", "\\?\C:\").
    static void folderPathStrNormalize(std::string& path);
    // Deletes the folder and everything in it; 0 when all of it went. A root
    // or a share root is refused with 1; a link, the folder itself or one
    // inside it, is removed without being entered.
    static int DelDir(std::string& path);
    static std::string folderPathFromFullPath(std::string path);
    static std::string folderPathFromFileFullPathStr(std::string path);
    static std::vector<std::string> SubFolderNames(std::string folder);
    static void SubFolderPathsR(std::string folder, std::vector<std::string>& paths);
    static std::vector<std::string> FilesInFolder(std::string folder);
    // 0 copied, 1 a file failed, 2 a subfolder failed, 3 source not listed,
    // 11 destination inside the source.
    static int copyDir(std::string source, std::string destination);
};

}  // namespace VarnelSpace
