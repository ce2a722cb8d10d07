#include "CatalogueWork.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "support/CatalogueBuilder.h"

namespace vnl::load {

using namespace VarnelSpace;
using vnl::test::CatalogueBuilder;

const char* const kChurnModel = "ChurnModel";

namespace {

constexpr int kBusy = 5;
// A step that meets a busy file this many times in a row gives up.
constexpr int kMaxAttempts = 50;
constexpr int kPauseMs = 50;

std::string churnColumn(int version) { return "C_" + std::to_string(version); }

// Runs step until it returns something other than 5.
template <typename Step>
ResultMsg retried(StepStats& stats, Step step) {
    for (int attempt = 1;; ++attempt) {
        ResultMsg result = step();
        if (result.code == kBusy && attempt < kMaxAttempts) {
            ++stats.busyRetries;
            continue;
        }
        if (result.code == 0) ++stats.steps;
        return result;
    }
}

// A session and a manager on the catalogue.
struct Catalogue {
    VNLService service;
    std::unique_ptr<VNLSession> session;
    std::unique_ptr<MetaDataManager> metaData;
    ResultMsg opened;

    Catalogue() {
        VNLSession* made = nullptr;
        opened = service.createSession(service.catalogPath(), made);
        session.reset(made);
        if (session) metaData = std::make_unique<MetaDataManager>(session.get());
    }
};

// The highest locked version of the model; 0 when there is none (or the
// catalogue could not be read just now).
int highestLocked(MetaDataManager& metaData) {
    int highest = 0;
    if (metaData.getCurrMaxVersionNoFromDB(highest, kChurnModel).code != 0) return 0;
    for (int version = highest; version >= 1; --version) {
        if (metaData.isEntityModelVersionLocked(version, kChurnModel).code == 1) return version;
    }
    return 0;
}

}  // namespace

std::string churnTable(int version) { return "T_" + std::to_string(version); }

ResultMsg editCatalogue(int versions, StepStats& stats) {
    Catalogue catalogue;
    if (!catalogue.metaData) return catalogue.opened;
    MetaDataManager& metaData = *catalogue.metaData;
    std::vector<int> tableIds;  // of versions 1, 2, ...
    for (int version = 1; version <= versions; ++version) {
        MEntityModel model;
        model.Name = kChurnModel;
        ResultMsg result = retried(stats, [&] { return metaData.addEntityModel(model); });
        if (result.code != 0) return result;
        if (model.Version != version) {
            return ResultMsg{1,
                             "version " + std::to_string(version) + " was stored as " + std::to_string(model.Version)};
        }
        for (int tableId : tableIds) {
            MTable table;
            metaData.getMTableById(tableId, table);
            table.T_M_EntityModelID = model.ID;
            result = retried(stats, [&] { return metaData.addMTable(table); });
            if (result.code != 0) return result;
        }
        MTable table;
        table.Name = churnTable(version);
        table.innerName = table.Name;
        table.Version = version;
        table.addVersion = version;
        table.T_M_EntityModelID = model.ID;
        result = retried(stats, [&] { return metaData.addMTable(table); });
        if (result.code != 0) return result;
        const int tableId = StringHelper::string2int(result.message);
        tableIds.push_back(tableId);
        result = retried(stats, [&] {
            return metaData.addMNormalColumn(CatalogueBuilder::columnRecord(tableId, "Value", "Value", 3, version));
        });
        if (result.code != 0) return result;
        if (version > 1) {
            result = retried(stats, [&] {
                const std::string name = churnColumn(version);
                return metaData.addMNormalColumn(
                    CatalogueBuilder::columnRecord(tableIds.front(), name, name, 1, version));
            });
            if (result.code != 0) return result;
        }
        result = retried(stats, [&] { return metaData.lockEntityModelVersion(model.ID); });
        if (result.code != 0) return result;
        // A host edits at a human pace; the pause lets the other side meet each version.
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    }
    return ResultMsg{};
}

ResultMsg churnInstances(const std::string& prefix, const std::function<bool()>& stop,
                         std::map<std::string, int>& files, StepStats& stats) {
    Catalogue catalogue;
    if (!catalogue.metaData) return catalogue.opened;
    int made = 0;
    int newest = 0;
    do {
        const int locked = highestLocked(*catalogue.metaData);
        if (locked <= newest) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // A new file of the newest locked version; one that met a busy
        // catalogue part-way is removed and made again.
        const std::string path = prefix + std::to_string(made++) + ".db";
        IEntityModel info;
        info.Name = kChurnModel;
        info.Version = locked;
        info.location = path;
        InstanceDataManager creator(catalogue.session.get(), 0);
        ResultMsg result = retried(stats, [&] {
            std::remove(path.c_str());
            VNLSession* none = nullptr;
            return creator.createEntityModelInstance_Create(info, none, 0);
        });
        if (result.code != 0) return result;
        // Every earlier file follows.
        for (auto& [file, version] : files) {
            result = retried(stats, [&, &file = file] {
                VNLService service;
                VNLSession* opened = nullptr;
                ResultMsg upgraded = service.createSession(file, opened);
                std::unique_ptr<VNLSession> session(opened);
                if (!session || upgraded.code != 0) return upgraded;
                InstanceDataManager data(session.get(), 1);
                return data.upgradeVersion(locked);
            });
            if (result.code != 0) return result;
            version = locked;
        }
        files[path] = locked;
        newest = locked;
    } while (!stop() || files.empty());
    return ResultMsg{};
}

}  // namespace vnl::load
