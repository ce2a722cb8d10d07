#pragma once

/// @file
/// Everything a host uses: includes every other public header.

#include "DiskHelper.h"
#include "Export.h"
#include "FileHelper.h"
#include "FolderHelper.h"
#include "InstanceDataManager.h"
#include "KindCodes.h"
#include "LogManager.h"
#include "MetaDataManager.h"
#include "Records.h"
#include "ResultMsg.h"
#include "SqliteVNI.h"
#include "StringHelper.h"
#include "VNLService.h"
// Generated into the build tree and installed beside the others.
#include "VarnelSpace/Version.h"
