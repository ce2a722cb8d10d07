#include "VarnelSpace/InstanceDataManager.h"

namespace VarnelSpace {

InstanceDataManager::InstanceDataManager(VNLSession* session, int mode)
    : _pSession(session), cacheMode(mode) {
    if (cacheMode == 1) initialMetaDataCache();
}

InstanceDataManager::~InstanceDataManager() = default;

}  // namespace VarnelSpace
