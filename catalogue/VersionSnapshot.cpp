// One model version's metadata at once: its row, its tables, its live columns.

#include "VarnelSpace/MetaDataManager.h"
#include "sql/NoSession.h"

namespace VarnelSpace {

ResultMsg MetaDataManager::getMetaDataByVersion(int version, std::string name, MMetaDataSet& metaData) {
    if (_pSession == nullptr) return vnl::sql::noSession();

    // A missing version is no failure: entityModel keeps the caller's values
    // and the lists are read for the ID it holds.
    ResultMsg model = getEntityModelByVersion(version, name, metaData.entityModel);
    ResultMsg tables = getMTableListByEntityModelId(metaData.entityModel.ID, metaData.tableList);
    ResultMsg columns = getMNormalColumnListByEntityModelId(metaData.entityModel.ID, metaData.columnList, 0);
    return ResultMsg{model.code + tables.code + columns.code, model.message + "  " + tables.message + columns.message};
}

}  // namespace VarnelSpace
