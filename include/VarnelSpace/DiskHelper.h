#pragma once

// Static helpers about sizes, free disk space and path kinds.

#include <string>

#include "Export.h"
#include "ResultMsg.h"

namespace VarnelSpace {

class VNL_API DiskHelper {
public:
    static int fileSizeByte(std::string path);
    // Adds the tree's size in KiB to total.
    static int folderSizeK(std::string folder, double& total);
    static void CheckProcess(std::string& path, std::string& name);
    static double getDiskFreeSpaceK(std::string drive);
    static ResultMsg isDiskEnough(std::string targetPath, double neededK);
    static ResultMsg isDiskEnough(std::string sourcePath, std::string targetPath);
    // code: 0 folder, 1 file, 2 neither, -1 missing.
    static ResultMsg pathType_Existed(std::string path);
    // By the text alone: code 0 "folder", 1 "file", -1 malformed.
    static ResultMsg pathType(std::string path);
};

}  // namespace VarnelSpace
