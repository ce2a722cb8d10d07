#include "VNLCommonTools/Logger.h"

#include <easylogging++.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "platform/FileOps.h"

namespace {

const char* const kLoggerId = "default";
const char* const kConfigFile = "VNlog.conf";
// The file of every level a configuration file leaves without a FILENAME.
// Easylogging++ is built without a default file of its own, so that loading
// the library opens nothing; this takes its place.
const char* const kDefaultLogFile = "reportlog.log";
const std::size_t kMessageBufferSize = 1024;

// Easylogging++ is built without its own locking; every call into it from
// here holds this one lock, as the logger is shared by the whole process.
std::mutex& elppMutex() {
    static std::mutex mutex;
    return mutex;
}

bool fileExists(const char* path) {
    std::ifstream in(path);
    return in.is_open();
}

// Easylogging++ makes the missing folders of a log file only where they are
// separated by the platform's own separator ("\" on Windows); they are made
// here for either separator. A folder named by a date pattern is left to it.
void makeLogFolders(el::Configurations& conf) {
    for (el::Configuration* entry : conf) {
        if (entry->configurationType() != el::ConfigurationType::Filename) continue;
        const std::string& file = entry->value();
        const std::size_t separator = file.find_last_of("/\\");
        if (separator == std::string::npos || separator == 0) continue;
        const std::string folder = file.substr(0, separator);
        if (folder.find('%') != std::string::npos) continue;
        // Easylogging++ reports the file it cannot open.
        vnl::platform::makeDirectories(folder);
    }
}

// "VNlog.conf" reconfigures every registered logger; its gaps are
// Easylogging++'s defaults. The default file is set before the file is read,
// so that a level the file names a FILENAME for keeps it: a logger takes the
// settings in their order, and a global one overwrites every level.
void configureFromFile() {
    el::Configurations conf;
    conf.set(el::Level::Global, el::ConfigurationType::Filename, kDefaultLogFile);
    conf.parseFromFile(kConfigFile);
    conf.setRemainingToDefault();
    makeLogFolders(conf);
    el::Loggers::reconfigureAllLoggers(conf);
}

// The built-in settings, for the logger "default": a daily file under log/.
void configureBuiltIn() {
    el::Configurations conf;
    conf.setToDefault();
    conf.setGlobally(el::ConfigurationType::Format, "%datetime{%Y-%M-%d%  %H:%m:%s,%g}[%level] %msg");
    conf.setGlobally(el::ConfigurationType::Enabled, "true");
    conf.setGlobally(el::ConfigurationType::ToFile, "true");
    conf.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
    conf.setGlobally(el::ConfigurationType::Filename, "log/%datetime{%Y%M%d}.log");
    conf.setGlobally(el::ConfigurationType::SubsecondPrecision, "3");
    conf.setGlobally(el::ConfigurationType::LogFlushThreshold, "0");
    conf.setGlobally(el::ConfigurationType::PerformanceTracking, "false");
    conf.set(el::Level::Debug, el::ConfigurationType::Enabled, "true");
    conf.set(el::Level::Error, el::ConfigurationType::Enabled, "true");
    conf.set(el::Level::Info, el::ConfigurationType::Enabled, "true");
    makeLogFolders(conf);
    el::Loggers::getLogger(kLoggerId, true);
    el::Loggers::reconfigureLogger(kLoggerId, conf);
}

// Whether each LogLevel of the logger "default" writes, read once when the
// configuration is made (it is never reloaded): a line of a level that is
// off costs neither the lock nor an entry.
bool levelEnabled[3] = {true, true, true};

bool toElppLevel(LogLevel level, el::Level* out) {
    switch (level) {
        case LOG_LEVEL_INFO:
            *out = el::Level::Info;
            return true;
        case LOG_LEVEL_DEBUG:
            *out = el::Level::Debug;
            return true;
        case LOG_LEVEL_ERROR:
            *out = el::Level::Error;
            return true;
    }
    return false;
}

// The logger "default", created when missing. Found once and kept: nothing
// in the library unregisters it, and a registry lookup per line (a string
// built, hashed and compared under the registry's lock) costs more than the
// entry's own formatting. The caller holds elppMutex().
el::Logger* defaultLogger() {
    static el::Logger* found = nullptr;
    if (found == nullptr) found = el::Loggers::getLogger(kLoggerId, true);
    return found;
}

// Writes one entry; the caller holds elppMutex().
void writeEntry(el::Level level, const std::string& text) {
    el::Logger* logger = defaultLogger();
    if (logger == nullptr) return;
    el::base::Writer(level, __FILE__, __LINE__, ELPP_FUNC).construct(logger) << text;
}

}  // namespace

std::shared_ptr<Logger> Logger::getInstance() {
    // Made once, even when threads arrive together, and never destroyed, so
    // that code running at process exit can still log.
    static const auto* instance = new std::shared_ptr<Logger>(std::make_shared<Logger>());
    return *instance;
}

Logger::Logger() {
    std::lock_guard<std::mutex> lock(elppMutex());
    if (fileExists(kConfigFile))
        configureFromFile();
    else
        configureBuiltIn();
    el::Logger* logger = defaultLogger();
    for (LogLevel level : {LOG_LEVEL_INFO, LOG_LEVEL_DEBUG, LOG_LEVEL_ERROR}) {
        el::Level elppLevel = el::Level::Info;
        toElppLevel(level, &elppLevel);
        levelEnabled[level] = logger != nullptr && logger->enabled(elppLevel);
    }
}

Logger::~Logger() = default;

void Logger::log(LogLevel level, const char* format, ...) {
    el::Level elppLevel;
    if (format == nullptr || !toElppLevel(level, &elppLevel) || !levelEnabled[level]) return;
    char buffer[kMessageBufferSize] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(elppMutex());
    writeEntry(elppLevel, buffer);
}

void Logger::log(LogLevel level, const std::string& text) {
    el::Level elppLevel;
    if (!toElppLevel(level, &elppLevel) || !levelEnabled[level]) return;
    std::lock_guard<std::mutex> lock(elppMutex());
    writeEntry(elppLevel, text);
}
