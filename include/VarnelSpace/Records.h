#pragma once

#include "InterfaceGuard.h"

/// @file
/// Plain records that cross the library's boundary. Records beginning with M
/// describe catalogue rows, records beginning with I instance databases and
/// their rows. Strings are narrow text as handed in; no record converts.

#include <list>
#include <string>

namespace VarnelSpace {

#include "portable/Records.inc"

}  // namespace VarnelSpace
