// The mode-1 side of LogManager: the DB_Log folder, the daily file, its
// backup past 2 MiB and the deletion of old files.

#include <atomic>
#include <iostream>

#include "VarnelSpace/DiskHelper.h"
#include "VarnelSpace/FileHelper.h"
#include "VarnelSpace/FolderHelper.h"
#include "VarnelSpace/LogManager.h"
#include "VarnelSpace/StringHelper.h"
#include "platform/FileOps.h"

namespace VarnelSpace {
namespace {

const int kOwnFilesMode = 1;
const int kSizeCheckInterval = 100;
const int kBackupThresholdBytes = 2 * 1024 * 1024;
const std::size_t kMinFilesBeforeClean = 31;
const char* const kBackupBanner =
    "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[backuped]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]";

// Shared by every instance, which may live in different threads: counts
// size checks so that only every hundredth one looks at the file.
std::atomic<int> g_sizeCheckCounter{0};

// Adds one to the counter; true on every hundredth call, which resets it.
bool sizeCheckDue() {
    int current = g_sizeCheckCounter.load();
    int next = 0;
    do {
        next = current + 1 >= kSizeCheckInterval ? 0 : current + 1;
    } while (!g_sizeCheckCounter.compare_exchange_weak(current, next));
    return next == 0;
}

}  // namespace

int LogManager::createFolder() {
    if (_mode != kOwnFilesMode) return 0;
    if (FolderHelper::FolderExists(_logFolder)) return 0;
    const int made = FolderHelper::createDirFolder(_logFolder);
    if (made == 1) {
        std::cout << " Can't create " << _logFolder << " folder! 文件夹已存在" << 1 << std::endl;
        return 1;
    }
    if (made == -1) {
        std::cout << " Can't create " << _logFolder << " folder! 文件夹创建失败" << -1 << std::endl;
        return -1;
    }
    return 0;
}

std::string LogManager::logFileName() { return "db_log" + StringHelper::currTimeStr(3) + ".log"; }

int LogManager::openLogFile() {
    if (_mode != kOwnFilesMode) return 0;
    if (!_logFile.is_open()) {
        const std::string path = _logFolder + "\\" + logFileName();
        _logFile.clear();
        // Text mode: lines end as the platform ends them.
        vnl::platform::openStream(_logFile, path, std::ios::out | std::ios::app);
    }
    return _logFile.is_open() ? 0 : 1;
}

int LogManager::closeLogFile() {
    if (_logFile.is_open()) _logFile.close();
    return 0;
}

int LogManager::checkAndBakupLogFile() {
    if (!sizeCheckDue()) return 0;
    const std::string logPath = _logFolder + "\\" + logFileName();
    if (DiskHelper::fileSizeByte(logPath) <= kBackupThresholdBytes) return 0;

    std::string backupPath = logPath;
    StringHelper::string_replace(backupPath, ".log", "_" + StringHelper::currTimeStr(6) + ".log");
    if (FileHelper::copyFile(logPath, backupPath) != 0) return -1;

    closeLogFile();
    _logFile.clear();
    vnl::platform::openStream(_logFile, logPath, std::ios::out | std::ios::trunc);
    closeLogFile();
    openLogFile();
    appendLog(kBackupBanner);
    return -2;
}

int LogManager::cleanLogFolder() {
    const int cutOff = StringHelper::string2int(StringHelper::dateTo(-2));
    if (!FolderHelper::FolderExists(_logFolder)) return 0;
    const std::vector<std::string> names = FolderHelper::FilesInFolder(_logFolder);
    if (names.size() < kMinFilesBeforeClean) return 0;
    for (const std::string& name : names) {
        if (name.size() < 6) continue;
        // The date after "db_log"; a part that is not a number reads as 0.
        if (StringHelper::string2int(name.substr(6, 8)) < cutOff) FileHelper::delFile(_logFolder + "\\" + name);
    }
    return 0;
}

}  // namespace VarnelSpace
