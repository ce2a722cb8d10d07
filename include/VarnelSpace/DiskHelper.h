#pragma once

/// @file
/// Static helpers about sizes, free disk space and path kinds.

#include <string>

#include "Export.h"
#include "ResultMsg.h"

namespace VarnelSpace {

/// Static helpers about sizes, free disk space and path kinds. Several print what
/// they find to standard output.
class VNL_API DiskHelper {
public:
    /// The file's size in bytes (0 when it cannot be opened), also printed.
    static int fileSizeByte(std::string path);
    /// Adds the tree's size in KiB to total.
    /// Returns 0, or 1 for a path shorter than 3 characters.
    static int folderSizeK(std::string folder, double& total);
    /// The running program's path and file name.
    static void CheckProcess(std::string& path, std::string& name);
    /// Free space in KiB of the drive named by its letter ("C"); -1 when unknown.
    static double getDiskFreeSpaceK(std::string drive);
    /// Code 0 when the drive of targetPath ("C:...") has neededK KiB free; 1 with a
    /// GBK message otherwise.
    static ResultMsg isDiskEnough(std::string targetPath, double neededK);
    /// Code 0 when targetPath's drive has room for the file or folder at sourcePath.
    static ResultMsg isDiskEnough(std::string sourcePath, std::string targetPath);
    /// code: 0 folder, 1 file, 2 neither, -1 missing.
    static ResultMsg pathType_Existed(std::string path);
    /// By the text alone: code 0 "folder", 1 "file", -1 malformed.
    static ResultMsg pathType(std::string path);
};

}  // namespace VarnelSpace
