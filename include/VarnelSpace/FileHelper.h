#pragma once

/// @file
/// Static file helpers. Paths may be given in Windows form (backslashes, a
/// drive such as C:); they are mapped for the operating system.

#include <string>

#include "Export.h"

namespace VarnelSpace {

/// Static file helpers. Paths are narrow text (GBK on Windows).
class VNL_API FileHelper {
public:
    /// data receives a buffer made with new[] that the caller frees with delete[].
    /// Returns 0; a file that cannot be opened gives -1, a null buffer and size 0.
    static int readFile(const char* path, char*& data, int& size);
    /// Writes size bytes of data over the file at path (created when missing); returns 0.
    static int writeFile(const char* path, char* data, int size);
    /// True when anything exists at path.
    static bool isFileExists(std::string path);
    /// The part of path after its last slash or backslash.
    static std::string fileNameFromFullPath(std::string path);
    /// Deletes the file; 0 when deleted.
    static int delFile(std::string path);
    /// 0 copied, 1 source not opened, 2 destination not created.
    static int copyFile(std::string source, std::string destination);
    /// Gives destination the modification time of source; 0 when set, 1 otherwise.
    static int copyFileDate(std::string source, std::string destination);
    /// Sets *dosDateTime to the file's local modification time; 1 when read, 0 otherwise.
    /// MS-DOS date in the high 16 bits, time in the low 16 bits.
    static int getFileDosTime(char* path, long* dosDateTime);
    /// Sets the file's modification time from an MS-DOS date and time; 1 when set, 0 otherwise.
    static int Directory_SetDosTime(char* path, unsigned int dosDateTime);
    /// The file's size in bytes, as DiskHelper::fileSizeByte.
    static int fileSizeByte(std::string path);
};

}  // namespace VarnelSpace
