#include "Terminal.h"

#include <VarnelSpace/VarnelSpace.h>

#include <cstring>
#include <iostream>

#include "platform/CodePage.h"
#include "platform/PathMap.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include "platform/win32/Wide.h"
#else
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#endif

namespace vnl::tool {
namespace {

#ifdef _WIN32

constexpr const char* kNullDevice = "NUL";
int dupFd(int fd) { return _dup(fd); }
int dup2Fd(int from, int to) { return _dup2(from, to); }
int closeFd(int fd) { return _close(fd); }
int openNull() { return _open(kNullDevice, _O_WRONLY | _O_BINARY); }
std::FILE* streamOf(int fd) { return _fdopen(fd, "wb"); }

UINT g_outputCodePage = CP_UTF8;

// Between UTF-8 and the output code page through UTF-16, by the library's
// own conversion: what the code page cannot hold becomes '?'.
std::string toOutputCodePage(const std::string& utf8) {
    if (g_outputCodePage == CP_UTF8) return utf8;
    return vnl::platform::win32::wideToCodePage(g_outputCodePage, vnl::platform::win32::utf8ToWide(utf8));
}

std::string fromOutputCodePage(const std::string& text) {
    if (g_outputCodePage == CP_UTF8) return text;
    return vnl::platform::win32::wideToUtf8(vnl::platform::win32::codePageToWide(g_outputCodePage, text));
}

#else

constexpr const char* kNullDevice = "/dev/null";
int dupFd(int fd) { return ::dup(fd); }
int dup2Fd(int from, int to) { return ::dup2(from, to); }
int closeFd(int fd) { return ::close(fd); }
int openNull() { return ::open(kNullDevice, O_WRONLY); }
std::FILE* streamOf(int fd) { return ::fdopen(fd, "w"); }

std::string g_codeSet = "UTF-8";

// iconv from one code set to another; an input character that cannot be
// converted gives '?' and is skipped (a whole sequence when from is UTF-8).
std::string convert(const std::string& text, const char* from, const char* to) {
    if (text.empty()) return text;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    const bool fromUtf8 = std::strcmp(from, "UTF-8") == 0;
    std::string out;
    std::string input = text;
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        const size_t done = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, sizeof buffer - oLeft);
        if (done != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        out.push_back('?');
        if (errno == EINVAL) break;
        const size_t length =
            fromUtf8 ? vnl::platform::utf8SequenceLength(input, static_cast<size_t>(in - input.data())) : 0;
        const size_t skip = length > 0 ? length : 1;
        in += skip;
        inLeft -= skip;
    }
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buffer, sizeof buffer - oLeft);
    iconv_close(cd);
    return out;
}

#endif

// Read at start, before standard output is diverted.
bool g_stdoutIsTerminal = false;

}  // namespace

#ifdef _WIN32

void initialiseTerminal() {
    g_stdoutIsTerminal = _isatty(1) != 0;
    DWORD mode = 0;
    const bool console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
    // A console shows its output code page. Redirected output (a pipe, a
    // file) is ANSI code page text, as Windows programs write it and as
    // editors and other programs of the machine read it.
    g_outputCodePage = console ? GetConsoleOutputCP() : GetACP();
}

std::vector<std::string> commandArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(vnl::platform::win32::wideToUtf8(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

// Arguments and path texts are UTF-8 on Windows already.
std::string argumentToUtf8(const std::string& text) { return text; }
std::string utf8ToOutput(const std::string& utf8) { return toOutputCodePage(utf8); }
bool outputIsUtf8() { return g_outputCodePage == CP_UTF8; }
std::string shownInOutput(const std::string& utf8) { return fromOutputCodePage(toOutputCodePage(utf8)); }
std::string libraryPath(const std::string& argument) { return VarnelSpace::StringHelper::UTF8ToGBK(argument); }
std::optional<std::string> mappedPath(const std::string& argument) {
    const std::optional<std::string> mapped = vnl::platform::nativePath(libraryPath(argument));
    if (!mapped) return std::nullopt;
    return VarnelSpace::StringHelper::GBKToUTF8(*mapped);
}
std::filesystem::path fsPath(const std::string& text) { return std::filesystem::u8path(text); }
std::string pathText(const std::filesystem::path& path) { return path.u8string(); }
bool stdoutIsTerminal() { return g_stdoutIsTerminal; }

#else

void initialiseTerminal() {
    g_stdoutIsTerminal = ::isatty(STDOUT_FILENO) != 0;
    std::setlocale(LC_ALL, "");
    const std::string codeSet = nl_langinfo(CODESET);
    // The C locale names plain ASCII; its terminals are UTF-8 in practice,
    // and ASCII text reads the same either way.
    g_codeSet = codeSet == "ANSI_X3.4-1968" || codeSet.empty() ? "UTF-8" : codeSet;
    // Numbers are read and written as the library writes them.
    std::setlocale(LC_NUMERIC, "C");
}

std::string argumentToUtf8(const std::string& text) {
    return g_codeSet == "UTF-8" ? text : convert(text, g_codeSet.c_str(), "UTF-8");
}
std::string utf8ToOutput(const std::string& utf8) {
    return g_codeSet == "UTF-8" ? utf8 : convert(utf8, "UTF-8", g_codeSet.c_str());
}
bool outputIsUtf8() { return g_codeSet == "UTF-8"; }
std::string shownInOutput(const std::string& utf8) {
    return g_codeSet == "UTF-8" ? utf8 : convert(convert(utf8, "UTF-8", g_codeSet.c_str()), g_codeSet.c_str(), "UTF-8");
}
std::vector<std::string> commandArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}
std::string libraryPath(const std::string& argument) { return argument; }
std::optional<std::string> mappedPath(const std::string& argument) { return vnl::platform::nativePath(argument); }
std::filesystem::path fsPath(const std::string& text) { return std::filesystem::path(text); }
std::string pathText(const std::filesystem::path& path) { return path.string(); }
bool stdoutIsTerminal() { return g_stdoutIsTerminal; }

#endif

ToolOutput::ToolOutput(bool hideLibrary) {
    std::cout.flush();
    std::fflush(stdout);
    _savedFd = dupFd(1);
    _stream = _savedFd >= 0 ? streamOf(dupFd(_savedFd)) : nullptr;
    if (_stream == nullptr) {
        // No descriptor of its own: the tool shares standard output with the library.
        _stream = stdout;
        return;
    }
    if (hideLibrary) {
        const int null = openNull();
        if (null >= 0) {
            dup2Fd(null, 1);
            closeFd(null);
        }
    } else {
        // The library's prints and the tool's lines reach the output in the order made.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        std::setvbuf(_stream, nullptr, _IOLBF, BUFSIZ);
    }
}

ToolOutput::~ToolOutput() {
    std::cout.flush();
    std::fflush(stdout);
    if (_stream != stdout) std::fclose(_stream);
    if (_savedFd >= 0) {
        dup2Fd(_savedFd, 1);
        closeFd(_savedFd);
    }
}

}  // namespace vnl::tool
