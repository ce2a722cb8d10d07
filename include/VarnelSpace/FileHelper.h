#pragma once

// Static file helpers. Paths may be given in Windows form (backslashes, a
// drive such as C:); they are mapped for the operating system.

#include <string>

#include "Export.h"

namespace VarnelSpace {

class VNL_API FileHelper {
public:
    // data receives a buffer made with new[] that the caller frees with delete[].
    // Returns 0; a file that cannot be opened gives -1, a null buffer and size 0.
    static int readFile(const char* path, char*& data, int& size);
    static int writeFile(const char* path, char* data, int size);
    static bool isFileExists(std::string path);
    static std::string fileNameFromFullPath(std::string path);
    static int delFile(std::string path);
    // 0 copied, 1 source not opened, 2 destination not created.
    static int copyFile(std::string source, std::string destination);
    static int copyFileDate(std::string source, std::string destination);
    // MS-DOS date in the high 16 bits, time in the low 16 bits.
    static int getFileDosTime(char* path, long* dosDateTime);
    static int Directory_SetDosTime(char* path, unsigned int dosDateTime);
    static int fileSizeByte(std::string path);
};

}  // namespace VarnelSpace
