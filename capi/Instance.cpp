// The instance handle: creation from the catalogue, opening, version,
// commit and upgrade.

#include "capi/Call.h"
#include "capi/CachedSchema.h"
#include "capi/Handles.h"
#include "instance/UpgradeVersionRecord.h"
#include "platform/FileOps.h"
#include "service/StoreLocation.h"
#include "sql/Dialect.h"
#include "sql/Query.h"

using namespace vnl::capi;
using VarnelSpace::ResultMsg;

namespace {

// An instance handle over an open session: the manager with its cache loaded.
int finishInstance(std::shared_ptr<VarnelSpace::VNLService> service, std::unique_ptr<VarnelSpace::VNLSession> session,
                   vnl_instance** out) {
    auto made = std::make_unique<vnl_instance>();
    made->service = std::move(service);
    made->session = std::move(session);
    made->manager = std::make_unique<VarnelSpace::InstanceDataManager>(made->session.get(), 0);
    const ResultMsg loaded = made->manager->initialMetaDataCache();
    if (loaded.code != 0) return answer(loaded);
    made->tables = cachedTables(*made->manager);
    *out = made.release();
    return VNL_OK;
}

// An instance that is not there is refused, never made: a missing file, or
// on the server a schema without the information table (opening a session
// there makes the schema, empty).
bool onServer(const char* path) {
    vnl::service::StoreLocation location;
    return vnl::service::locate(path, location).code == 0 && location.onServer;
}

bool holdsInstance(VarnelSpace::VNLSession* session, ResultMsg& result) {
    const std::string query = vnl::sql::dialectOf(session).tableColumnsQuery(vnl::instance::kInstanceInfoTable);
    return vnl::sql::hasRow(session, query, result);
}

}  // namespace

extern "C" {

int vnl_instance_create(vnl_catalogue* c, const char* model, int version, const char* path, vnl_instance** out) {
    return guarded([&] {
        if (out == nullptr) return badArgument("out is NULL");
        *out = nullptr;
        if (c == nullptr || model == nullptr || path == nullptr) return badArgument("catalogue, model or path is NULL");
        if (path[0] == '\0') return badArgument("path is empty");
        VarnelSpace::IEntityModel info;
        info.Name = model;
        info.Version = version;
        info.location = path;
        VarnelSpace::InstanceDataManager creator(c->session.get(), 0);
        VarnelSpace::VNLSession* made = nullptr;
        const ResultMsg created = creator.createEntityModelInstance_Create(info, made, 1);
        std::unique_ptr<VarnelSpace::VNLSession> session(made);
        if (created.code != 0) return answer(created);
        // Code 0 without a session: the version has no tables, nothing to open.
        if (!session) return refuse(created.message.empty() ? "no instance file made" : created.message);
        return finishInstance(c->service, std::move(session), out);
    });
}

int vnl_instance_open(vnl_service* service, const char* path, vnl_instance** out) {
    return guarded([&] {
        if (out == nullptr) return badArgument("out is NULL");
        *out = nullptr;
        if (service == nullptr || path == nullptr) return badArgument("service or path is NULL");
        const bool server = path[0] != '\0' && onServer(path);
        if (path[0] == '\0' || (!server && !vnl::platform::pathExists(path))) {
            return refuse(std::string("no instance file at \"") + path + "\"");
        }
        VarnelSpace::VNLSession* made = nullptr;
        const ResultMsg opened = service->service->createSession(path, made);
        std::unique_ptr<VarnelSpace::VNLSession> session(made);
        if (opened.code != 0) return answer(opened);
        if (!session) return refuse("the file could not be opened");
        if (server) {
            ResultMsg read;
            const bool there = holdsInstance(session.get(), read);
            if (read.code != 0) return answer(read);
            if (!there) return refuse(std::string("no instance at \"") + path + "\" on the server");
        }
        return finishInstance(service->service, std::move(session), out);
    });
}

void vnl_instance_free(vnl_instance* instance) {
    guardedVoid([&] { delete instance; });
}

int vnl_instance_version(vnl_instance* instance, int* version) {
    return guarded([&] {
        if (instance == nullptr || version == nullptr) return badArgument("instance or version is NULL");
        VarnelSpace::IEntityModel info;
        const int code = answer(instance->manager->getEntityModelInstanceInfo(info));
        if (code == VNL_OK) *version = info.Version;
        return code;
    });
}

int vnl_instance_commit(vnl_instance* instance) {
    return guarded([&] {
        if (instance == nullptr) return badArgument("instance is NULL");
        return answer(instance->session->commit());
    });
}

int vnl_instance_upgrade(vnl_instance* instance, int version) {
    return guarded([&] {
        if (instance == nullptr) return badArgument("instance is NULL");
        const int code = answer(instance->manager->upgradeVersion(version));
        // The upgrade reloads the cache, also when it stops part-way.
        instance->tables = cachedTables(*instance->manager);
        return code;
    });
}

}  // extern "C"
