// Catalogue reads and changes of models and versions beyond the core:
// lookups, lock state, release, updates, deletion, snapshot and diff.

#include "capi/Call.h"
#include "capi/Handles.h"
#include "capi/Lists.h"
#include "capi/StructFields.h"

using namespace vnl::capi;
using VarnelSpace::MEntityModel;
using VarnelSpace::ResultMsg;

namespace {

// A list of the model when the lookup found one, else an empty one.
std::unique_ptr<vnl_list> modelOrNone(const MEntityModel& model) {
    std::list<MEntityModel> found;
    if (model.ID > 0) found.push_back(model);
    return listOf(found);
}

}  // namespace

extern "C" {

int vnl_catalogue_list_models(vnl_catalogue* c, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        std::list<MEntityModel> models;
        const int code = answer(c->manager->getEntityModelList(models));
        return handOut(code, listOf(models), out);
    });
}

int vnl_catalogue_get_model(vnl_catalogue* c, int model_id, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        MEntityModel model;
        const int code = answer(c->manager->getEntityModelByID(model_id, model));
        return handOut(code, modelOrNone(model), out);
    });
}

int vnl_catalogue_find_model(vnl_catalogue* c, const char* name, int version, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        if (name == nullptr) return badArgument("name is NULL");
        MEntityModel model;
        const int code = answer(c->manager->getEntityModelByVersion(version, name, model));
        return handOut(code, modelOrNone(model), out);
    });
}

int vnl_catalogue_max_version(vnl_catalogue* c, const char* name, int* version) {
    return guarded([&] {
        if (c == nullptr || name == nullptr || version == nullptr)
            return badArgument("catalogue, name or version is NULL");
        int highest = 0;
        const int code = answer(c->manager->getCurrMaxVersionNoFromDB(highest, name));
        if (code == VNL_OK) *version = highest;
        return code;
    });
}

int vnl_catalogue_is_locked(vnl_catalogue* c, const char* name, int version, int* locked) {
    return guarded([&] {
        if (c == nullptr || name == nullptr || locked == nullptr)
            return badArgument("catalogue, name or locked is NULL");
        // The C++ member answers the flag in its code.
        const ResultMsg flag = c->manager->isEntityModelVersionLocked(version, name);
        *locked = flag.code;
        setMessage("");
        return VNL_OK;
    });
}

int vnl_catalogue_unlock_version(vnl_catalogue* c, int model_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        return answer(c->manager->unlockEntityModelVersion(model_id));
    });
}

int vnl_catalogue_release_version(vnl_catalogue* c, const char* name, int version) {
    return guarded([&] {
        if (c == nullptr || name == nullptr) return badArgument("catalogue or name is NULL");
        return answer(c->manager->releaseEntityModel(version, name));
    });
}

int vnl_catalogue_update_model(vnl_catalogue* c, int model_id, const vnl_model* model) {
    return guarded([&] {
        if (c == nullptr || model == nullptr) return badArgument("catalogue or model is NULL");
        vnl_model in;
        if (!readStruct(model, in)) return badArgument("vnl_model: struct_size too small");
        MEntityModel stored;
        const ResultMsg found = c->manager->getEntityModelByID(model_id, stored);
        if (found.code != 0) return answer(found);
        if (stored.ID <= 0) return refuse("no model version with id " + std::to_string(model_id));
        if (in.name != nullptr && stored.Name != in.name) return refuse("the name of a model cannot change");
        if (in.display_name != nullptr) stored.DisplayName = in.display_name;
        if (in.description != nullptr) stored.Description = in.description;
        if (covers(model->struct_size, offsetof(vnl_model, type) + sizeof(int))) stored.Type = in.type;
        return answer(c->manager->updateEntityModel(stored));
    });
}

int vnl_catalogue_delete_model(vnl_catalogue* c, int model_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        return answer(c->manager->delEntityModelById(model_id));
    });
}

int vnl_catalogue_delete_version(vnl_catalogue* c, const char* name, int version) {
    return guarded([&] {
        if (c == nullptr || name == nullptr) return badArgument("catalogue or name is NULL");
        return answer(c->manager->delEntityModelByVersion(version, name));
    });
}

int vnl_catalogue_snapshot(vnl_catalogue* c, const char* name, int version, vnl_list** tables, vnl_list** columns) {
    return guarded([&] {
        if (tables == nullptr || columns == nullptr) return badArgument("tables or columns is NULL");
        *tables = nullptr;
        *columns = nullptr;
        if (c == nullptr || name == nullptr) return badArgument("catalogue or name is NULL");
        VarnelSpace::MMetaDataSet snapshot;
        const ResultMsg read = c->manager->getMetaDataByVersion(version, name, snapshot);
        if (read.code != 0) return answer(read);
        if (snapshot.entityModel.ID <= 0) {
            return refuse("no version " + std::to_string(version) + " of model \"" + name + "\"");
        }
        auto tableList = listOf(snapshot.tableList);
        auto columnList = listOf(snapshot.columnList);
        *tables = tableList.release();
        *columns = columnList.release();
        return VNL_OK;
    });
}

int vnl_catalogue_diff(vnl_catalogue* c, const char* name, int from_version, int to_version, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        if (name == nullptr) return badArgument("name is NULL");
        std::list<VarnelSpace::IVersionChange> changes;
        const int code = answer(c->manager->diffVersions(name, from_version, to_version, changes));
        return handOut(code, listOf(changes), out);
    });
}

}  // extern "C"
