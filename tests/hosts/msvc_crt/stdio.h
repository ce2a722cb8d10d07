/* Stand-in for the MSVC runtime's <stdio.h> where no Visual C++ is installed:
 * the host calls msvcrt.dll, which every Windows and wine has. */
#ifndef VNL_MSVC_CRT_STDIO_H
#define VNL_MSVC_CRT_STDIO_H
#include <stddef.h>
int printf(const char* format, ...);
#endif
