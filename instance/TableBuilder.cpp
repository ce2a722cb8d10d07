#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/VNLService.h"
#include "instance/SchemaStatements.h"
#include "sql/Dialect.h"
#include "sql/NoSession.h"

namespace VarnelSpace {

ResultMsg InstanceDataManager::addMTableInstance(MTable table, std::list<MNormalColumn> columns) {
    if (_pSession == nullptr) return vnl::sql::noSession();
    _pSession->addSqlStr(vnl::instance::createTableStatement(vnl::sql::dialectOf(_pSession), table, columns));
    return _pSession->commit();
}

}  // namespace VarnelSpace
