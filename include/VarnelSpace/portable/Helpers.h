#pragma once

// The portable layer's static helpers (see VarnelSpace/StringHelper.h,
// FileHelper.h, FolderHelper.h and DiskHelper.h for what each does).
// Included by VarnelSpace/Portable.h.

namespace VarnelSpace {
inline namespace Portable {

class StringHelper {
public:
    static std::string int2String(int value) {
        return detail::call<std::string>(detail::String_int2String, nullptr, value);
    }
    static std::string long2String(long value) {
        return detail::call<std::string>(detail::String_long2String, nullptr, value);
    }
    static int string2int(std::string text) { return detail::call<int>(detail::String_string2int, nullptr, text); }
    static long string2long(std::string text) { return detail::call<long>(detail::String_string2long, nullptr, text); }
    static std::string doubleTostring(double value) {
        return detail::call<std::string>(detail::String_doubleTostring, nullptr, value);
    }
    static double stringTodouble(std::string text) {
        return detail::call<double>(detail::String_stringTodouble, nullptr, text);
    }

    static void string_replace(std::string& text, const std::string& from, const std::string& to) {
        detail::call<void>(detail::String_string_replace, nullptr, detail::inout(text), from, to);
    }
    static std::vector<std::string> splitString(std::string text, const char* separators) {
        return detail::call<std::vector<std::string>>(detail::String_splitString, nullptr, text, separators);
    }
    static bool isSubStr(std::string text, std::string part) {
        return detail::call<bool>(detail::String_isSubStr, nullptr, text, part);
    }
    static bool stringStartWith(std::string text, std::string prefix) {
        return detail::call<bool>(detail::String_stringStartWith, nullptr, text, prefix);
    }
    static bool stringEndWith(std::string text, std::string suffix) {
        return detail::call<bool>(detail::String_stringEndWith, nullptr, text, suffix);
    }
    static int firstCharIndex(std::string text, char c) {
        return detail::call<int>(detail::String_firstCharIndex, nullptr, text, c);
    }
    static int lastCharIndex(std::string text, char c) {
        return detail::call<int>(detail::String_lastCharIndex, nullptr, text, c);
    }

    static void TrimLeftSpace(std::string& text) {
        detail::call<void>(detail::String_TrimLeftSpace, nullptr, detail::inout(text));
    }
    static void TrimRightSpace(std::string& text) {
        detail::call<void>(detail::String_TrimRightSpace, nullptr, detail::inout(text));
    }
    static void TrimSpace(std::string& text) {
        detail::call<void>(detail::String_TrimSpace, nullptr, detail::inout(text));
    }
    static std::string strToUpper(std::string text) {
        return detail::call<std::string>(detail::String_strToUpper, nullptr, text);
    }
    static std::string strToLower(std::string text) {
        return detail::call<std::string>(detail::String_strToLower, nullptr, text);
    }
    static std::string strFirstUpper(std::string text) {
        return detail::call<std::string>(detail::String_strFirstUpper, nullptr, text);
    }
    static std::string strFirstLower(std::string text) {
        return detail::call<std::string>(detail::String_strFirstLower, nullptr, text);
    }

    static std::string UTF8ToGBK(const std::string& text) {
        return detail::call<std::string>(detail::String_UTF8ToGBK, nullptr, text);
    }
    static std::string GBKToUTF8(const std::string& text) {
        return detail::call<std::string>(detail::String_GBKToUTF8, nullptr, text);
    }
    // In place, over the host's zero-terminated buffer; GBKToUTF8 needs room to grow.
    static void UTF8ToGBK(char*& text) {
        detail::call<void>(detail::String_UTF8ToGBKInPlace, nullptr, detail::inout(text));
    }
    static void GBKToUTF8(char*& text) {
        detail::call<void>(detail::String_GBKToUTF8InPlace, nullptr, detail::inout(text));
    }
    static std::string StringToHex(const std::string& text) {
        return detail::call<std::string>(detail::String_StringToHex, nullptr, text);
    }
    static std::string HexToStr(const std::string& hex) {
        return detail::call<std::string>(detail::String_HexToStr, nullptr, hex);
    }

    static std::string currTimeStr(int mode) {
        return detail::call<std::string>(detail::String_currTimeStr, nullptr, mode);
    }
    static std::string dateTo(int days) { return detail::call<std::string>(detail::String_dateTo, nullptr, days); }
    static int pathType(std::string path) { return detail::call<int>(detail::String_pathType, nullptr, path); }
    static std::string createGUID() { return detail::call<std::string>(detail::String_createGUID, nullptr); }
};

class FileHelper {
public:
    // data receives a buffer made here with new[] that the caller frees with delete[].
    static int readFile(const char* path, char*& data, int& size) {
        std::string bytes;
        int present = 0;
        const int code = detail::call<int>(detail::File_readFile, nullptr, path, detail::receive(bytes),
                                           detail::receive(present), detail::inout(size));
        data = nullptr;
        if (present != 0) {
            data = new char[bytes.size()];
            std::memcpy(data, bytes.data(), bytes.size());
        }
        return code;
    }
    static int writeFile(const char* path, char* data, int size) {
        const std::string bytes =
            data != nullptr && size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
        return detail::call<int>(detail::File_writeFile, nullptr, path, bytes, size);
    }
    static bool isFileExists(std::string path) { return detail::call<bool>(detail::File_isFileExists, nullptr, path); }
    static std::string fileNameFromFullPath(std::string path) {
        return detail::call<std::string>(detail::File_fileNameFromFullPath, nullptr, path);
    }
    static int delFile(std::string path) { return detail::call<int>(detail::File_delFile, nullptr, path); }
    static int copyFile(std::string source, std::string destination) {
        return detail::call<int>(detail::File_copyFile, nullptr, source, destination);
    }
    static int copyFileDate(std::string source, std::string destination) {
        return detail::call<int>(detail::File_copyFileDate, nullptr, source, destination);
    }
    static int getFileDosTime(char* path, long* dosDateTime) {
        long value = dosDateTime != nullptr ? *dosDateTime : 0;
        int hasOut = dosDateTime != nullptr ? 1 : 0;
        const int code =
            detail::call<int>(detail::File_getFileDosTime, nullptr, std::string(path != nullptr ? path : ""),
                              detail::inout(value), detail::inout(hasOut));
        if (dosDateTime != nullptr) *dosDateTime = value;
        return code;
    }
    static int Directory_SetDosTime(char* path, unsigned int dosDateTime) {
        return detail::call<int>(detail::File_Directory_SetDosTime, nullptr, std::string(path != nullptr ? path : ""),
                                 dosDateTime);
    }
    static int fileSizeByte(std::string path) { return detail::call<int>(detail::File_fileSizeByte, nullptr, path); }
};

class FolderHelper {
public:
    static bool FolderExists(std::string path) {
        return detail::call<bool>(detail::Folder_FolderExists, nullptr, path);
    }
    static int createDirFolder(std::string path) {
        return detail::call<int>(detail::Folder_createDirFolder, nullptr, path);
    }
    // Throws std::filesystem::filesystem_error on failure, as the library does.
    static bool createDirs(std::string path) { return detail::call<bool>(detail::Folder_createDirs, nullptr, path); }
    static void folderPathStrNormalize(std::string& path) {
        detail::call<void>(detail::Folder_folderPathStrNormalize, nullptr, detail::inout(path));
    }
    static int DelDir(std::string& path) {
        return detail::call<int>(detail::Folder_DelDir, nullptr, detail::inout(path));
    }
    static std::string folderPathFromFullPath(std::string path) {
        return detail::call<std::string>(detail::Folder_folderPathFromFullPath, nullptr, path);
    }
    static std::string folderPathFromFileFullPathStr(std::string path) {
        return detail::call<std::string>(detail::Folder_folderPathFromFileFullPathStr, nullptr, path);
    }
    static std::vector<std::string> SubFolderNames(std::string folder) {
        return detail::call<std::vector<std::string>>(detail::Folder_SubFolderNames, nullptr, folder);
    }
    static void SubFolderPathsR(std::string folder, std::vector<std::string>& paths) {
        detail::call<void>(detail::Folder_SubFolderPathsR, nullptr, folder, detail::inout(paths));
    }
    static std::vector<std::string> FilesInFolder(std::string folder) {
        return detail::call<std::vector<std::string>>(detail::Folder_FilesInFolder, nullptr, folder);
    }
    static int copyDir(std::string source, std::string destination) {
        return detail::call<int>(detail::Folder_copyDir, nullptr, source, destination);
    }
};

class DiskHelper {
public:
    static int fileSizeByte(std::string path) { return detail::call<int>(detail::Disk_fileSizeByte, nullptr, path); }
    static int folderSizeK(std::string folder, double& total) {
        return detail::call<int>(detail::Disk_folderSizeK, nullptr, folder, detail::inout(total));
    }
    static void CheckProcess(std::string& path, std::string& name) {
        detail::call<void>(detail::Disk_CheckProcess, nullptr, detail::inout(path), detail::inout(name));
    }
    static double getDiskFreeSpaceK(std::string drive) {
        return detail::call<double>(detail::Disk_getDiskFreeSpaceK, nullptr, drive);
    }
    static ResultMsg isDiskEnough(std::string targetPath, double neededK) {
        return detail::call<ResultMsg>(detail::Disk_isDiskEnoughSize, nullptr, targetPath, neededK);
    }
    static ResultMsg isDiskEnough(std::string sourcePath, std::string targetPath) {
        return detail::call<ResultMsg>(detail::Disk_isDiskEnoughPaths, nullptr, sourcePath, targetPath);
    }
    static ResultMsg pathType_Existed(std::string path) {
        return detail::call<ResultMsg>(detail::Disk_pathType_Existed, nullptr, path);
    }
    static ResultMsg pathType(std::string path) {
        return detail::call<ResultMsg>(detail::Disk_pathType, nullptr, path);
    }
};

}  // namespace Portable
}  // namespace VarnelSpace
