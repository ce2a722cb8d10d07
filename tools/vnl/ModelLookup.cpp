#include "ModelLookup.h"

#include "Report.h"
#include "Text.h"

namespace vnl::tool {

VarnelSpace::MEntityModel requireVersion(VarnelSpace::MetaDataManager& catalogue, const std::string& model,
                                         int version) {
    VarnelSpace::MEntityModel found;
    const std::string named = model + " version " + std::to_string(version);
    require("reading " + named, catalogue.getEntityModelByVersion(version, toGbk(model), found));
    if (found.ID <= 0) throw Failure{kExitFailed, "the catalogue has no " + named};
    return found;
}

}  // namespace vnl::tool
