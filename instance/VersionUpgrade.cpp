// Brings an instance database to a later version of its model by running
// the upgrade plan: each schema step and the version record commit by
// themselves; when one fails, what this call made is undone again.

#include <climits>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "instance/UpgradeVersionRecord.h"

namespace VarnelSpace {
namespace {

// The version the file records, read as the information reader reads it
// (the last row of the table), or a failure naming it and the target.
ResultMsg expectRecorded(InstanceDataManager& manager, int targetVersion) {
    IEntityModel recorded;
    recorded.Version = INT_MIN;  // stays when the table has no row
    const ResultMsg read = manager.getEntityModelInstanceInfo(recorded);
    if (read.code != 0) return ResultMsg{read.code, "升级后读不出实例文件记录的版本：" + read.message};
    if (recorded.Version == targetVersion) return ResultMsg{};
    const std::string found = recorded.Version == INT_MIN ? "（无）" : StringHelper::int2String(recorded.Version);
    return ResultMsg{1, "升级后实例文件记录的版本是 " + found + "，不是目标版本 " +
                            StringHelper::int2String(targetVersion) + "，升级已撤销"};
}

}  // namespace

ResultMsg InstanceDataManager::upgradeVersion(int targetVersion) { return upgradeVersion(targetVersion, nullptr); }

ResultMsg InstanceDataManager::upgradeVersion(
    int targetVersion, const std::function<void(const IUpgradeStep& step, int index, int count)>& onStep) {
    std::list<IUpgradeStep> steps;
    ResultMsg result = planUpgrade(targetVersion, steps);
    if (result.code != 0 || steps.empty()) return result;

    // Adopted tables and columns were there before this call and stay.
    std::list<const IUpgradeStep*> created;
    std::list<const IUpgradeStep*> added;
    // The version the row with ID 1 held before the version step changed it.
    std::string formerVersion;
    bool versionChanged = false;
    // Undoes what this call did; the failure's code and message stay and
    // gain one text per undo call that fails.
    auto undo = [&](ResultMsg failure) {
        if (versionChanged) {
            _pSession->addSqlStr(vnl::instance::versionRecordStatement(formerVersion));
            ResultMsg restored = _pSession->commit();
            if (restored.code != 0) failure.message += "\\ Rollback error:" + restored.message;
        }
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
        bool rowOneHeld = false;
        if (step.kind == 5) {
            result = vnl::instance::readRowOneVersion(_pSession, formerVersion, rowOneHeld);
            if (result.code != 0) return undo(result);
        }
        if (!step.sql.empty()) {
            _pSession->addSqlStr(step.sql);
            result = _pSession->commit();
            if (result.code != 0) return undo(result);
            if (step.kind == 1) created.push_back(&step);
            if (step.kind == 2) added.push_back(&step);
        }
        if (step.kind == 5) {
            // The step updates the row with ID 1; the file may keep its
            // version elsewhere (another row, read last), and then still
            // records the old one.
            versionChanged = rowOneHeld;
            result = expectRecorded(*this, targetVersion);
            if (result.code != 0) return undo(result);
        }
        if (onStep) onStep(step, index, count);
        ++index;
    }
    return initialMetaDataCache();
}

}  // namespace VarnelSpace
