// Brings an instance database to a later version of its model by running
// the upgrade plan: each schema step and the version record commit by
// themselves; when one fails, what this call made is dropped again.

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/VNLService.h"

namespace VarnelSpace {

ResultMsg InstanceDataManager::upgradeVersion(int targetVersion) {
    return upgradeVersion(targetVersion, nullptr);
}

ResultMsg InstanceDataManager::upgradeVersion(
    int targetVersion, const std::function<void(const IUpgradeStep& step, int index, int count)>& onStep) {
    std::list<IUpgradeStep> steps;
    ResultMsg result = planUpgrade(targetVersion, steps);
    if (result.code != 0 || steps.empty()) return result;

    // Adopted tables and columns were there before this call and stay.
    std::list<const IUpgradeStep*> created;
    std::list<const IUpgradeStep*> added;
    // Drops what this call made; the failure's code and message stay and
    // gain one text per undo call that fails.
    auto undo = [&](ResultMsg failure) {
        for (const IUpgradeStep* table : created) {
            ResultMsg dropped = delTableInstance(table->tableName);
            if (dropped.code != 0) failure.message += "\\ Rollback error:" + dropped.message;
        }
        for (const IUpgradeStep* column : added) {
            ResultMsg removed = delNormalColumnInstance(column->tableName, column->columnName);
            if (removed.code != 0) failure.message += "\\ Rollback error:" + removed.message;
        }
        return failure;
    };

    const int count = static_cast<int>(steps.size());
    int index = 0;
    for (const IUpgradeStep& step : steps) {
        if (!step.sql.empty()) {
            _pSession->addSqlStr(step.sql);
            result = _pSession->commit();
            if (result.code != 0) return undo(result);
            if (step.kind == 1) created.push_back(&step);
            if (step.kind == 2) added.push_back(&step);
        }
        if (onStep) onStep(step, index, count);
        ++index;
    }
    return initialMetaDataCache();
}

}  // namespace VarnelSpace
