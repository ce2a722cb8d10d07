#include "VarnelSpace/LogManager.h"

#include <ctime>
#include <string>
#include <utility>

#include "VNLCommonTools/Logger.h"
#include "VarnelSpace/StringHelper.h"
#include "platform/ProcessPath.h"

namespace VarnelSpace {
namespace {

const int kOwnFilesMode = 1;
const int kForwardMode = 2;

std::string headerTimeLine() {
    return "--------------------------- VarnelNEW Log " + StringHelper::currTimeStr(0) + "-------------------------";
}

}  // namespace

LogManager::LogManager() : LogManager(kOwnFilesMode) {}

LogManager::LogManager(int mode) : _mode(mode) {
    _logFolder = ".\\DB_Log";
    createFolder();
    openLogFile();
    _processPath = vnl::platform::executablePath();
    _processTag = vnl::platform::fileNameOfPath(_processPath) + "_" + std::to_string(std::clock());
}

LogManager::~LogManager() { closeLogFile(); }

void LogManager::writeHeader() {
    if (_mode == kForwardMode) {
        Logger::getInstance()->log(LOG_LEVEL_INFO, headerTimeLine());
        Logger::getInstance()->log(LOG_LEVEL_INFO, "[Process Path]  " + _processPath);
    } else if (_mode == kOwnFilesMode && _logFile.is_open()) {
        _logFile << "\n\n"
                 << headerTimeLine() << "\n"
                 << "[Process Path]  " << _processPath << "\n";
        _logFile.flush();
    }
}

void LogManager::appendLog(std::string text) {
    if (_mode == kForwardMode) {
        Logger::getInstance()->log(LOG_LEVEL_INFO, text);
    } else if (_mode == kOwnFilesMode && _logFile.is_open()) {
        checkAndBakupLogFile();
        _logFile << StringHelper::currTimeStr(7) << "__" << _processTag << ": " << text << "\n";
        _logFile.flush();
    }
}

void LogManager::appendError(std::string position, std::string message) {
    if (_mode == kForwardMode) {
        Logger::getInstance()->log(LOG_LEVEL_ERROR, "[ERROR Pos]: " + position + "  [ERROR Msg]:" + message);
    } else if (_mode == kOwnFilesMode) {
        appendLog("[ERROR Pos]: " + position);
        appendLog("[ERROR Msg]:" + message);
    }
}

void LogManager::appendError(int code, std::string position, std::string message) {
    if (code != 0) appendError(std::move(position), std::move(message));
}

void LogManager::appFunBegin(std::string name) {
    appendLog("");
    appendLog(">> ++++++++++++++ [BEGIN]: " + name + " ++++++++++++++ ");
}

void LogManager::appFunEnd(std::string name) { appendLog(">> ************** [ END ]: " + name + " ************* "); }

void LogManager::appFunRunPoint(std::string text) { appendLog("run>: " + text); }

void LogManager::appendMsg(std::string text) { appendLog("[Msg]:" + text); }

}  // namespace VarnelSpace
