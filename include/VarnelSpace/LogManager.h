#pragma once

/// @file
/// The library's process log. Mode 1 writes daily files of its own in the
/// folder DB_Log; mode 2 forwards every entry to the diagnostic logger; any
/// other mode writes nothing. Used by one thread at a time.

#include <fstream>
#include <string>

#include "Export.h"

namespace VarnelSpace {

/// The process log: its own daily files (mode 1), the diagnostic logger (mode 2) or nothing.
///
/// VNLService installs one in mode 2; the diagnostic logger writes log/YYYYMMDD.log
/// in the working folder, or what VNlog.conf there says.
class VNL_API LogManager {
public:
    LogManager();  ///< mode 1
    /// Mode 1 makes the folder DB_Log in the working folder and opens today's file.
    explicit LogManager(int mode);
    /// Closes the mode-1 file.
    ~LogManager();
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

    /// Writes the header: a line with the time, then the process path.
    void writeHeader();
    /// Writes one entry (mode 1: stamped with the time and the process tag; mode 2: at INFO).
    void appendLog(std::string text);
    /// Writes an error entry naming where it happened and why (mode 2: at ERROR).
    void appendError(std::string position, std::string message);
    /// Does nothing when code is 0; otherwise as appendError(position, message).
    void appendError(int code, std::string position, std::string message);
    /// Writes the entry that marks a function's start.
    void appFunBegin(std::string name);
    /// Writes the entry that marks a function's end.
    void appFunEnd(std::string name);
    /// Writes a "run>: " entry.
    void appFunRunPoint(std::string text);
    /// Writes a "[Msg]:" entry.
    void appendMsg(std::string text);

    // Mode-1 file handling.
    /// Makes DB_Log (mode 1 only): 0 made or there, 1 or -1 when it could not be made.
    int createFolder();
    /// Today's file name: "db_log" + YYYYMMDD + ".log".
    std::string logFileName();
    /// Opens today's file for appending (mode 1 only); 0 when open.
    int openLogFile();
    /// Closes the file; returns 0.
    int closeLogFile();
    /// On every hundredth call: past 2 MiB, copies the file aside and starts it again
    /// (-2); otherwise 0.
    int checkAndBakupLogFile();
    /// With 31 files or more in DB_Log, deletes those dated before the day before yesterday.
    int cleanLogFolder();

    /// The mode the log was made with.
    int mode() const { return _mode; }
    /// The path of the running program.
    const std::string& processPath() const { return _processPath; }
    /// The program's file name and a clock reading, which tag mode-1 entries.
    const std::string& processTag() const { return _processTag; }

private:
    std::string _logFolder;
    std::ofstream _logFile;
    std::string _processPath;
    std::string _processTag;
    int _mode;
};

}  // namespace VarnelSpace
