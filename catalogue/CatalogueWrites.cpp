#include "catalogue/CatalogueWrites.h"

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"

namespace vnl::catalogue {

using VarnelSpace::InstanceDataManager;
using VarnelSpace::IQueryCondition;
using VarnelSpace::ITableData;
using VarnelSpace::ResultMsg;
using VarnelSpace::StringHelper;
using VarnelSpace::VNLSession;

ResultMsg insertAndCommit(VNLSession* session, const ITableData& row, int* newId) {
    InstanceDataManager writer(session, 0);
    ResultMsg result = writer.addITableData(row, 1);
    if (result.code != 0) return result;
    result = session->commit();
    if (result.code == 0 && newId != nullptr) *newId = rowIdOf(result);
    return result;
}

ResultMsg updateRows(VNLSession* session, const ITableData& row, std::list<IQueryCondition> conditions,
                     bool commitNow) {
    InstanceDataManager writer(session, 0);
    ResultMsg result = writer.updateITableData(row, std::move(conditions));
    if (!commitNow || result.code != 0) return result;
    return session->commit();
}

int rowIdOf(const ResultMsg& committed) {
    std::vector<std::string> pieces = StringHelper::splitString(committed.message, ";");
    return pieces.empty() ? 0 : StringHelper::string2int(pieces.front());
}

}  // namespace vnl::catalogue
