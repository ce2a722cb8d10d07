#include "faults/ChildProcess.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/ProcessStart.h"
#include "support/win32/CommandLine.h"

namespace vnl::faults {

namespace {

std::wstring wide(const std::string& text) { return std::filesystem::path(text).wstring(); }

// The parent's environment with env set on top, as a block for CreateProcessW.
std::wstring environmentBlock(const std::vector<std::pair<std::string, std::string>>& env) {
    std::wstring block;
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        bool replaced = false;
        for (const auto& [name, value] : env) {
            const std::wstring prefix = wide(name) + L"=";
            if (_wcsnicmp(text.c_str(), prefix.c_str(), prefix.size()) == 0) replaced = true;
        }
        if (!replaced) block += text + L'\0';
    }
    ::FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : env) block += wide(name) + L"=" + wide(value) + L'\0';
    return block + L'\0';
}

HANDLE inheritableFile(const std::wstring& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE handleOf(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

// The notice pipe's writing end reaches the child as the number of an
// inherited handle in VNL_NOTICE_HANDLE.
HelperProcess::HelperProcess(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                             const std::string& errPath, const std::vector<std::pair<std::string, std::string>>& env,
                             bool notifyPipe) {
    std::vector<std::pair<std::string, std::string>> childEnv = env;
    HANDLE noticeRead = nullptr;
    HANDLE noticeWrite = nullptr;
    if (notifyPipe) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!::CreatePipe(&noticeRead, &noticeWrite, &inherit, 0)) {
            ADD_FAILURE() << "CreatePipe failed";
            return;
        }
        ::SetHandleInformation(noticeRead, HANDLE_FLAG_INHERIT, 0);
        childEnv.emplace_back("VNL_NOTICE_HANDLE", std::to_string(reinterpret_cast<std::intptr_t>(noticeWrite)));
    }
    std::wstring commandLine = vnl::test::quotedArgument(wide(program));
    for (const std::string& arg : args) commandLine += L" " + vnl::test::quotedArgument(wide(arg));
    std::wstring block = environmentBlock(childEnv);

    HANDLE nul = inheritableFile(L"NUL");
    HANDLE err = inheritableFile(wide(errPath));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = err != INVALID_HANDLE_VALUE ? err : nul;
    PROCESS_INFORMATION process{};
    const std::wstring program16 = wide(program);
    const std::wstring cwd16 = wide(cwd);
    // A start wine refuses for a moment is tried again; the handles are
    // closed when the start is given up.
    int error = 0;
    try {
        error = vnl::test::startRetrying("CreateProcess " + program, [&] {
            const BOOL started =
                ::CreateProcessW(program16.c_str(), &commandLine[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                 &block[0], cwd16.c_str(), &startup, &process);
            return started ? 0 : static_cast<int>(::GetLastError());
        });
    } catch (const vnl::test::StartRefused&) {
        for (HANDLE handle : {nul, err, noticeWrite, noticeRead}) {
            if (handle != nullptr && handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
        }
        throw;
    }
    ::CloseHandle(nul);
    if (err != INVALID_HANDLE_VALUE) ::CloseHandle(err);
    if (noticeWrite != nullptr) ::CloseHandle(noticeWrite);
    if (error != 0) {
        ADD_FAILURE() << "CreateProcess failed: " << error << " " << program;
        if (noticeRead != nullptr) ::CloseHandle(noticeRead);
        return;
    }
    ::CloseHandle(process.hThread);
    _process = reinterpret_cast<std::intptr_t>(process.hProcess);
    if (noticeRead != nullptr) _notice = reinterpret_cast<std::intptr_t>(noticeRead);
}

HelperProcess::~HelperProcess() {
    if (_process != -1) {
        kill();
        wait();
    }
    if (_notice != -1) ::CloseHandle(handleOf(_notice));
}

bool HelperProcess::waitForNotice(std::chrono::milliseconds timeout) {
    if (_notice == -1) return false;
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        DWORD available = 0;
        // Fails once the child has ended and the pipe's writing end is closed.
        if (!::PeekNamedPipe(handleOf(_notice), nullptr, 0, nullptr, &available, nullptr)) return false;
        if (available > 0) {
            char byte = 0;
            DWORD read = 0;
            return ::ReadFile(handleOf(_notice), &byte, 1, &read, nullptr) && read == 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void HelperProcess::kill() {
    if (_process != -1) ::TerminateProcess(handleOf(_process), kKilledExitCode);
}

ChildExit HelperProcess::wait() {
    ChildExit exit;
    if (_process == -1) return exit;
    HANDLE process = handleOf(_process);
    ::WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process, &code);
    ::CloseHandle(process);
    _process = -1;
    if (code == static_cast<DWORD>(kKilledExitCode)) {
        exit.killed = true;
        exit.signal = 9;
    } else {
        exit.code = static_cast<int>(code);
    }
    return exit;
}

}  // namespace vnl::faults
