#include "VarnelSpace/FileHelper.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "VarnelSpace/DiskHelper.h"
#include "VarnelSpace/StringHelper.h"
#include "platform/FileOps.h"
#include "platform/FileTimes.h"

namespace VarnelSpace {

int FileHelper::readFile(const char* path, char*& data, int& size) {
    data = nullptr;
    size = 0;
    if (path == nullptr) return -1;
    vnl::platform::FileHandle file = vnl::platform::openFile(path, "rb");
    if (!file) return -1;
    const std::int64_t length = vnl::platform::fileLength(file.get());
    // The size is handed out as an int: a larger file cannot be read whole.
    if (length < 0 || length > INT_MAX) return -1;
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(length)]);
    const size_t read = std::fread(buffer.get(), 1, static_cast<size_t>(length), file.get());
    data = buffer.release();
    size = static_cast<int>(read);
    return 0;
}

int FileHelper::writeFile(const char* path, char* data, int size) {
    if (path == nullptr) return 0;
    vnl::platform::FileHandle file = vnl::platform::openFile(path, "wb");
    if (file && data != nullptr && size > 0) std::fwrite(data, 1, static_cast<size_t>(size), file.get());
    return 0;
}

bool FileHelper::isFileExists(std::string path) {
    vnl::platform::PathStatus status;
    return vnl::platform::statPath(path, status);
}

std::string FileHelper::fileNameFromFullPath(std::string path) {
    StringHelper::string_replace(path, "/", "\\");
    const std::vector<std::string> pieces = StringHelper::splitString(path, "\\");
    return pieces.empty() ? std::string() : pieces.back();
}

int FileHelper::delFile(std::string path) { return vnl::platform::removeFile(path); }

int FileHelper::copyFile(std::string source, std::string destination) {
    {
        vnl::platform::FileHandle in = vnl::platform::openFile(source, "rb");
        if (!in) {
            std::printf("Error 1: Fail to open the source file.\n");
            return 1;
        }
        vnl::platform::FileHandle out = vnl::platform::openFile(destination, "wb");
        if (!out) {
            std::printf("Error 2: Fail to create the new file.\n");
            return 2;
        }
        std::vector<char> buffer(64 * 1024);
        size_t count = 0;
        while ((count = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0) {
            std::fwrite(buffer.data(), 1, count, out.get());
        }
    }
    copyFileDate(source, destination);
    return 0;
}

int FileHelper::copyFileDate(std::string source, std::string destination) {
    std::uint32_t dosDateTime = 0;
    if (!vnl::platform::fileDosDateTime(source, dosDateTime)) return 1;
    std::vector<char> target(destination.begin(), destination.end());
    target.push_back('\0');
    return Directory_SetDosTime(target.data(), dosDateTime) == 1 ? 0 : 1;
}

int FileHelper::getFileDosTime(char* path, long* dosDateTime) {
    if (path == nullptr || dosDateTime == nullptr) return 0;
    std::uint32_t value = 0;
    if (!vnl::platform::fileDosDateTime(path, value)) return 0;
    *dosDateTime = static_cast<long>(value);
    return 1;
}

int FileHelper::Directory_SetDosTime(char* path, unsigned int dosDateTime) {
    if (path == nullptr) return 0;
    return vnl::platform::setFileDosDateTime(path, dosDateTime) ? 1 : 0;
}

int FileHelper::fileSizeByte(std::string path) { return DiskHelper::fileSizeByte(path); }

}  // namespace VarnelSpace
