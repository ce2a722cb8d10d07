#include "Terminal.h"

#include <VarnelSpace/VarnelSpace.h>

#include <cstring>
#include <iostream>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>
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
bool makePipe(int fds[2]) { return _pipe(fds, 65536, _O_BINARY) == 0; }
long readFd(int fd, char* buffer, unsigned size) { return _read(fd, buffer, size); }
std::FILE* streamOf(int fd) { return _fdopen(fd, "wb"); }

UINT g_outputCodePage = CP_UTF8;

// UTF-16 text in a code page; what it cannot hold becomes '?'.
std::string fromUtf16(const wchar_t* utf16, int length, UINT to) {
    const char* replacement = to == CP_UTF8 ? nullptr : "?";
    const int bytes = WideCharToMultiByte(to, 0, utf16, length, nullptr, 0, replacement, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(to, 0, utf16, length, out.data(), bytes, replacement, nullptr);
    return out;
}

std::string convert(const std::string& text, UINT from, UINT to) {
    if (text.empty() || from == to) return text;
    const int wide = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (wide <= 0) return std::string(text.size(), '?');
    std::wstring utf16(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), utf16.data(), wide);
    return fromUtf16(utf16.data(), wide, to);
}

#else

constexpr const char* kNullDevice = "/dev/null";
int dupFd(int fd) { return ::dup(fd); }
int dup2Fd(int from, int to) { return ::dup2(from, to); }
int closeFd(int fd) { return ::close(fd); }
int openNull() { return ::open(kNullDevice, O_WRONLY); }
bool makePipe(int fds[2]) { return ::pipe(fds) == 0; }
long readFd(int fd, char* buffer, unsigned size) { return ::read(fd, buffer, size); }
std::FILE* streamOf(int fd) { return ::fdopen(fd, "w"); }

std::string g_codeSet = "UTF-8";

// Length of the UTF-8 sequence text[at..] starts, at least 1.
size_t sequenceLength(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(length, text.size() - at);
}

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
        const size_t skip = fromUtf8 ? sequenceLength(input, static_cast<size_t>(in - input.data())) : 1;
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
        arguments.push_back(fromUtf16(wide[i], static_cast<int>(wcslen(wide[i])), CP_UTF8));
    }
    LocalFree(wide);
    return arguments;
}

// Arguments and path texts are UTF-8 on Windows already.
std::string argumentToUtf8(const std::string& text) { return text; }
std::string utf8ToOutput(const std::string& utf8) { return convert(utf8, CP_UTF8, g_outputCodePage); }
bool outputIsUtf8() { return g_outputCodePage == CP_UTF8; }
std::string shownInOutput(const std::string& utf8) {
    return convert(convert(utf8, CP_UTF8, g_outputCodePage), g_outputCodePage, CP_UTF8);
}
std::string libraryPath(const std::string& argument) { return VarnelSpace::StringHelper::UTF8ToGBK(argument); }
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

struct StdoutWatch::State {
    int savedFd = -1;
    int readEnd = -1;
    std::thread reader;
};

StdoutWatch::StdoutWatch(Listener onText, void* context) : _state(new State) {
    int fds[2];
    std::cout.flush();
    std::fflush(stdout);
    if (!makePipe(fds)) return;
    _state->savedFd = dupFd(1);
    _state->readEnd = fds[0];
    dup2Fd(fds[1], 1);
    closeFd(fds[1]);
    _state->reader = std::thread([readEnd = fds[0], onText, context] {
        char buffer[4096];
        long got;
        while ((got = readFd(readEnd, buffer, sizeof buffer)) > 0) {
            onText(context, buffer, static_cast<std::size_t>(got));
        }
    });
}

StdoutWatch::~StdoutWatch() {
    std::cout.flush();
    std::fflush(stdout);
    if (_state->savedFd >= 0) {
        // Putting the old output back closes the pipe's last write end, which ends the reader.
        dup2Fd(_state->savedFd, 1);
        closeFd(_state->savedFd);
        _state->reader.join();
        closeFd(_state->readEnd);
    }
    delete _state;
}

}  // namespace vnl::tool
