// Deleting a model version: its T_M_EntityModel row and, through the table
// operations, the tables no other version links to. Released versions stay.

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "catalogue/CatalogueNames.h"
#include "catalogue/TableDeletion.h"
#include "sql/NoSession.h"
#include "sql/Rows.h"

namespace VarnelSpace {

using namespace vnl::catalogue;
using namespace vnl::sql;

ResultMsg MetaDataManager::delEntityModelById(int id) {
    if (_pSession == nullptr) return noSession();

    MEntityModel model;
    ResultMsg read = getEntityModelByID(id, model);
    if (read.code != 0) return read;
    if (model.isReleased == 1) return ResultMsg{1, "该版本数据模型已经发布，不允许删除！"};

    // Queued once the tables' reads have succeeded; the table deletion
    // commits it with the tables.
    return deleteVersionTables(*this, model.ID, [&] {
        InstanceDataManager writer(_pSession, 0);
        return writer.deleteITableDataById("T_M_EntityModel", id);
    });
}

ResultMsg MetaDataManager::delEntityModelByVersion(int version, std::string name) {
    if (_pSession == nullptr) return noSession();

    MEntityModel model;
    ResultMsg read = getEntityModelByVersion(version, name, model);
    if (read.code != 0) return read;
    if (model.isReleased == 1) return ResultMsg{1, "待删除数据模型已发布，不能删除！"};

    // The table deletion commits the model row's delete with it; a failed
    // commit there is the caller's answer, not the empty commit after it.
    ResultMsg cascade = deleteVersionTables(*this, model.ID, [&] {
        InstanceDataManager writer(_pSession, 0);
        return writer.deleteITableDataByCondition(
            "T_M_EntityModel", {condition("version", " = ", StringHelper::int2String(version), " AND "),
                                condition("name", " = ", nameLiteral(name))});
    });
    if (cascade.code != 0) return cascade;
    return _pSession->commit();
}

}  // namespace VarnelSpace
