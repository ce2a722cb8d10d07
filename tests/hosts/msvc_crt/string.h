/* Stand-in for the MSVC runtime's <string.h> (see stdio.h). */
#ifndef VNL_MSVC_CRT_STRING_H
#define VNL_MSVC_CRT_STRING_H
#include <stddef.h>
int strcmp(const char* left, const char* right);
char* strstr(const char* text, const char* part);
size_t strlen(const char* text);
void* memset(void* block, int value, size_t size);
void* memcpy(void* to, const void* from, size_t size);
#endif
