// A host that uses Easylogging++ itself and the library's process log at the
// same time. The library's copy of Easylogging++ must stay out of sight: the
// host keeps its own logger configuration and its own file, the library
// writes to its daily file, loading the library creates no file, and no
// signal handler is installed. Started in an empty working directory.

#include <easylogging++.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "VarnelSpace/LogManager.h"

INITIALIZE_EASYLOGGINGPP

namespace {

int g_failures = 0;

void check(bool ok, const std::string& what) {
    if (!ok) {
        std::cerr << "FAILED: " << what << "\n";
        ++g_failures;
    }
}

// Text mode: a "\r\n" line end (Windows) reads as "\n".
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string today() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    parts = *std::localtime(&now);  // one thread
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y%m%d", &parts);
    return text;
}

bool hasDefaultHandler(int signal) {
    const auto current = std::signal(signal, SIG_DFL);
    std::signal(signal, current);
    return current == SIG_DFL;
}

}  // namespace

int main() {
    check(std::filesystem::is_empty("."), "loading the library created no file");
    // Signals the sanitizer leaves alone; a crash handler would take them.
    for (int signal : {SIGABRT, SIGILL, SIGINT, SIGTERM})
        check(hasDefaultHandler(signal), "default handler for signal " + std::to_string(signal));

    el::Configurations own;
    own.setToDefault();
    own.setGlobally(el::ConfigurationType::Filename, "host.log");
    own.setGlobally(el::ConfigurationType::Format, "HOST %level %msg");
    own.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
    el::Loggers::reconfigureLogger("default", own);

    LOG(INFO) << "from the host before";
    {
        VarnelSpace::LogManager processLog(2);
        processLog.appendLog("from the library");
        processLog.appendError("here", "what");
    }
    LOG(INFO) << "from the host after";

    el::Logger* hostLogger = el::Loggers::getLogger("default", false);
    check(hostLogger != nullptr && hostLogger->typedConfigurations()->filename(el::Level::Info) == "host.log",
          "the host's logger keeps its file");
    const std::string hostLog = readAll("host.log");
    check(hostLog == "HOST INFO from the host before\nHOST INFO from the host after\n",
          "the host's file holds only the host's lines, got:\n" + hostLog);
    const std::string libraryLog = readAll("log/" + today() + ".log");
    check(contains(libraryLog, "[INFO] from the library\n") &&
              contains(libraryLog, "[ERROR] [ERROR Pos]: here  [ERROR Msg]:what\n") && !contains(libraryLog, "host"),
          "the library's daily file holds only its lines, got:\n" + libraryLog);
    check(!std::filesystem::exists("reportlog.log"), "no reportlog.log");
    for (int signal : {SIGABRT, SIGILL, SIGINT, SIGTERM})
        check(hasDefaultHandler(signal), "default handler for signal " + std::to_string(signal) + " after logging");

    if (g_failures == 0) std::cout << "logging host: all checks passed\n";
    return g_failures == 0 ? 0 : 1;
}
