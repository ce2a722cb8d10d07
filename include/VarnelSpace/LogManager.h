#pragma once

// The library's process log. Mode 1 writes daily files of its own in the
// folder DB_Log; mode 2 forwards every entry to the diagnostic logger; any
// other mode writes nothing. Used by one thread at a time.

#include <fstream>
#include <string>

#include "Export.h"

namespace VarnelSpace {

class VNL_API LogManager {
public:
    LogManager();  // mode 1
    explicit LogManager(int mode);
    ~LogManager();
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

    void writeHeader();
    void appendLog(std::string text);
    void appendError(std::string position, std::string message);
    // Does nothing when code is 0.
    void appendError(int code, std::string position, std::string message);
    void appFunBegin(std::string name);
    void appFunEnd(std::string name);
    void appFunRunPoint(std::string text);
    void appendMsg(std::string text);

    // Mode-1 file handling.
    int createFolder();
    std::string logFileName();
    int openLogFile();
    int closeLogFile();
    int checkAndBakupLogFile();
    int cleanLogFolder();

    int mode() const { return _mode; }
    const std::string& processPath() const { return _processPath; }
    const std::string& processTag() const { return _processTag; }

private:
    std::string _logFolder;
    std::ofstream _logFile;
    std::string _processPath;
    std::string _processTag;
    int _mode;
};

}  // namespace VarnelSpace
