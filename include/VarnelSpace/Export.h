#pragma once

// Symbols of the two shared libraries are hidden unless marked here.
#define VNL_API __attribute__((visibility("default")))
#define SQLITEVNI_API __attribute__((visibility("default")))
