#include "support/StdoutCapture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "support/TestDirectory.h"

namespace vnl::test {

StdoutCapture::StdoutCapture() = default;
StdoutCapture::~StdoutCapture() {
    if (_savedFd >= 0) stop();
}

void StdoutCapture::start() {
    std::cout.flush();
    std::fflush(stdout);
    _path = testDirectory() + "/.stdout_capture";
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
    return withUnixLineEnds(text.str());
}

std::string withUnixLineEnds(std::string text) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text[kept++] = text[i];
    }
    text.resize(kept);
    return text;
}

}  // namespace vnl::test
