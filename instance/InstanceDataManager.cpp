#include "VarnelSpace/InstanceDataManager.h"

namespace VarnelSpace {

InstanceDataManager::InstanceDataManager(VNLSession* session, int mode) : _pSession(session), cacheMode(mode) {
    // A cache that could not be loaded stays empty; its lookups find nothing.
    if (cacheMode == 1) ignoreResult(initialMetaDataCache());
}

InstanceDataManager::~InstanceDataManager() = default;

}  // namespace VarnelSpace
