#include "ModelLookup.h"

#include <vector>

#include "Failure.h"
#include "Text.h"

namespace vnl::tool {

VarnelSpace::MEntityModel requireVersion(VarnelSpace::MetaDataManager& catalogue, const std::string& model,
                                         int version) {
    const std::string named = model + " version " + std::to_string(version);
    std::list<VarnelSpace::MEntityModel> models;
    require("reading " + named, catalogue.getEntityModelList(models));
    std::vector<VarnelSpace::MEntityModel> found;
    for (const VarnelSpace::MEntityModel& m : models) {
        if (m.Version == version && shown(m.Name) == model) found.push_back(m);
    }
    if (found.empty()) throw Failure{kExitFailed, "the catalogue has no " + named};
    if (found.size() > 1) {
        std::string ids;
        for (std::size_t i = 0; i < found.size(); ++i) {
            ids += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + std::to_string(found[i].ID);
        }
        throw Failure{kExitFailed, "the catalogue is ambiguous: " + named + " has " + std::to_string(found.size()) +
                                       " rows, ids " + ids};
    }
    return found.front();
}

}  // namespace vnl::tool
