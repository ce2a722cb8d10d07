#include "VarnelSpace/MetaDataManager.h"

namespace VarnelSpace {

MetaDataManager::MetaDataManager(VNLSession* session) : _pSession(session) {}

MetaDataManager::~MetaDataManager() = default;

}  // namespace VarnelSpace
