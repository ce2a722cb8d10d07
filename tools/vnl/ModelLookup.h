#pragma once

#include <VarnelSpace/VarnelSpace.h>

#include <string>

namespace vnl::tool {

// The catalogue row of a model version named in UTF-8. Throws Failure naming
// the model and the version when the catalogue has no such row, and naming
// the ids too when it has more than one (the library would take one of
// them and read nothing for the others).
VarnelSpace::MEntityModel requireVersion(VarnelSpace::MetaDataManager& catalogue, const std::string& model,
                                         int version);

}  // namespace vnl::tool
