#include "support/TempDirTest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace vnl::test {
namespace {

std::string g_testDir;

// Runs every test in a fresh temporary directory and restores the old one.
class TempDirListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        _oldDir = std::filesystem::current_path().string();
        std::string pattern = (std::filesystem::temp_directory_path() / "vnltest.XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (made == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_testDir = made;
        std::filesystem::current_path(g_testDir);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::filesystem::current_path(_oldDir);
        std::error_code ignored;
        if (std::getenv("VNL_KEEP_TEST_DIRS") == nullptr) std::filesystem::remove_all(g_testDir, ignored);
    }

private:
    std::string _oldDir;
};

}  // namespace

const std::string& testDirectory() { return g_testDir; }

StdoutCapture::StdoutCapture() = default;
StdoutCapture::~StdoutCapture() {
    if (_savedFd >= 0) stop();
}

void StdoutCapture::start() {
    std::cout.flush();
    std::fflush(stdout);
    _path = g_testDir + "/.stdout_capture";
    int fd = ::open(_path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    _savedFd = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
}

std::string StdoutCapture::stop() {
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(_savedFd, STDOUT_FILENO);
    ::close(_savedFd);
    _savedFd = -1;
    std::ifstream in(_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(_path.c_str());
    return text.str();
}

}  // namespace vnl::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new vnl::test::TempDirListener);
    return RUN_ALL_TESTS();
}
