#pragma once

#include "InterfaceGuard.h"

/// @file
/// Symbols of the shared libraries are hidden unless marked here. On
/// Windows each library exports what it marks while it is built and every
/// other user imports it.
#if defined(_WIN32)
#if defined(VNL_BUILDING)
#define VNL_API __declspec(dllexport)
#else
#define VNL_API __declspec(dllimport)
#endif
#if defined(SQLITEVNI_BUILDING)
#define SQLITEVNI_API __declspec(dllexport)
#else
#define SQLITEVNI_API __declspec(dllimport)
#endif
#if defined(POSTGRESVNI_BUILDING)
#define POSTGRESVNI_API __declspec(dllexport)
#else
#define POSTGRESVNI_API __declspec(dllimport)
#endif
#else
/// Marks a class or function that VNLService exports.
#define VNL_API __attribute__((visibility("default")))
/// Marks a class that SqliteVNI exports.
#define SQLITEVNI_API __attribute__((visibility("default")))
/// Marks a class or function that PostgresVNI exports.
#define POSTGRESVNI_API __attribute__((visibility("default")))
#endif
