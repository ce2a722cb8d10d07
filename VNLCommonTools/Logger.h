#pragma once

// The diagnostic logger: configures Easylogging++ once per process and writes
// leveled messages through its logger "default". Internal to the library.

#include <memory>
#include <string>

enum LogLevel { LOG_LEVEL_INFO = 0, LOG_LEVEL_DEBUG = 1, LOG_LEVEL_ERROR = 2 };

class Logger {
public:
    // The process-wide instance, made (and Easylogging++ configured) on first use.
    static std::shared_ptr<Logger> getInstance();

    // printf-style; the message is cut to 1023 bytes. Any level other than
    // 0, 1, 2 writes nothing.
    void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Writes text unchanged (it is not a format).
    void log(LogLevel level, const std::string& text);

    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;
};
