#include "VarnelSpace/DiskHelper.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "VarnelSpace/StringHelper.h"
#include "platform/DiskSpace.h"
#include "platform/FileFind.h"
#include "platform/FileOps.h"
#include "platform/ProcessPath.h"

namespace VarnelSpace {

namespace {

// Byte counts are 64-bit inside; an int result saturates instead of wrapping.
int saturatedInt(std::int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

ResultMsg kindResult(int code, std::string message = std::string()) {
    ResultMsg result;
    result.code = code;
    result.message = std::move(message);
    return result;
}

}  // namespace

int DiskHelper::fileSizeByte(std::string path) {
    vnl::platform::FileHandle file = vnl::platform::openFile(path, "rb");
    if (!file) return 0;
    const int length = saturatedInt(vnl::platform::fileLength(file.get()));
    std::printf("%d\n", length);
    return length;
}

int DiskHelper::folderSizeK(std::string folder, double& total) {
    std::string trimmed = folder;
    StringHelper::TrimLeftSpace(trimmed);
    StringHelper::TrimRightSpace(trimmed);
    if (trimmed.size() < 3) return 1;
    if (!StringHelper::stringEndWith(folder, "\\")) folder += "\\";

    std::vector<vnl::platform::FindEntry> entries;
    vnl::platform::findEntries(folder + "*.*", entries);
    std::uint64_t bytes = 0;
    for (const vnl::platform::FindEntry& entry : entries) {
        if ((entry.attributes & vnl::platform::kAttributeDirectory) == 0) {
            bytes += entry.size;
        } else if (entry.name != "." && entry.name != "..") {
            folderSizeK(folder + entry.name, total);
        }
    }
    total += static_cast<double>(bytes) / 1024;
    return 0;
}

void DiskHelper::CheckProcess(std::string& path, std::string& name) {
    path = vnl::platform::executablePath();
    name = vnl::platform::fileNameOfPath(path);
}

double DiskHelper::getDiskFreeSpaceK(std::string drive) {
    const std::int64_t bytes = vnl::platform::freeBytesOfVolume(drive + ":");
    if (bytes < 0) return -1;
    return static_cast<double>(bytes) / 1024;
}

ResultMsg DiskHelper::isDiskEnough(std::string targetPath, double neededK) {
    const std::vector<std::string> pieces = StringHelper::splitString(targetPath, ":");
    if (pieces.size() < 2) return kindResult(1, "路径格式不正确!");
    const std::string& drive = pieces.front();
    const double freeK = getDiskFreeSpaceK(drive);
    if (neededK > freeK) {
        return kindResult(1,
                          drive + "盘(目标磁盘)空间不够. 目标磁盘剩余：" + StringHelper::doubleTostring(freeK) + "k");
    }
    return kindResult(0);
}

ResultMsg DiskHelper::isDiskEnough(std::string sourcePath, std::string targetPath) {
    double neededK = 0;
    if (pathType_Existed(sourcePath).code == 1) {
        neededK = fileSizeByte(sourcePath) / 1024.0;
    } else if (pathType_Existed(sourcePath).code == 0) {
        folderSizeK(sourcePath, neededK);
    } else {
        return kindResult(1, "路径不合理");
    }
    return isDiskEnough(targetPath, neededK);
}

ResultMsg DiskHelper::pathType_Existed(std::string path) {
    vnl::platform::PathStatus status;
    if (vnl::platform::statPath(path, status)) {
        if ((status.mode & vnl::platform::kModeDirectory) != 0) {
            std::printf("it's a folder\n");
            return kindResult(0);
        }
        if ((status.mode & vnl::platform::kModeRegular) != 0) {
            std::printf("it's a file\n");
            return kindResult(1);
        }
        std::printf("not file not directory\n");
        return kindResult(2);
    }
    if (vnl::platform::pathExists(path)) {
        const int textKind = pathType(path).code;
        if (textKind == 1) {
            std::printf("it's a file2\n");
            return kindResult(1);
        }
        if (textKind == 0) {
            std::printf("it's a folder2\n");
            return kindResult(0);
        }
    }
    std::printf("error, doesn't exist\n");
    return kindResult(-1);
}

ResultMsg DiskHelper::pathType(std::string path) {
    StringHelper::string_replace(path, "/", "\\");
    if (StringHelper::splitString(path, ":").size() != 2) return kindResult(-1, "路径格式错误");
    const std::vector<std::string> dotPieces = StringHelper::splitString(path, ".");
    if (dotPieces.size() >= 2 && StringHelper::splitString(dotPieces.back(), "\\").size() <= 1) {
        return kindResult(1, "file");
    }
    return kindResult(0, "folder");
}

}  // namespace VarnelSpace
