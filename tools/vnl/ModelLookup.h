#pragma once

#include <VarnelSpace/VarnelSpace.h>

#include <string>

namespace vnl::tool {

// The catalogue row of a model version named in UTF-8; throws Failure naming
// the model and the version when the catalogue has no such version.
VarnelSpace::MEntityModel requireVersion(VarnelSpace::MetaDataManager& catalogue, const std::string& model,
                                         int version);

}  // namespace vnl::tool
