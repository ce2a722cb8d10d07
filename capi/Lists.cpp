#include "capi/Lists.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "capi/Call.h"
#include "capi/StructFields.h"

using namespace VarnelSpace;

namespace vnl::capi {
namespace {

template <typename Record>
std::unique_ptr<vnl_list> filled(int kind, const std::list<Record>& records, std::vector<Record> vnl_list::*field) {
    auto list = std::make_unique<vnl_list>(kind);
    ((*list).*field).assign(records.begin(), records.end());
    return list;
}

// The entry at index of the list's records of kind, or null.
template <typename Record>
const Record* entry(const vnl_list* list, int kind, std::vector<Record> vnl_list::*field, int index) {
    if (list == nullptr || list->kind != kind || index < 0) return nullptr;
    const std::vector<Record>& records = list->*field;
    if (static_cast<std::size_t>(index) >= records.size()) return nullptr;
    return &records[static_cast<std::size_t>(index)];
}

}  // namespace

std::unique_ptr<vnl_list> listOf(const std::list<MEntityModel>& models) {
    return filled(VNL_LIST_MODELS, models, &vnl_list::models);
}

std::unique_ptr<vnl_list> listOf(const std::list<MTable>& tables) {
    auto list = std::make_unique<vnl_list>(VNL_LIST_TABLES);
    for (const MTable& table : tables) {
        MTableOfFolder& placed = list->tables.emplace_back();
        static_cast<MTable&>(placed) = table;
    }
    return list;
}

std::unique_ptr<vnl_list> listOf(const std::list<MTableOfFolder>& tables) {
    return filled(VNL_LIST_TABLES, tables, &vnl_list::tables);
}

std::unique_ptr<vnl_list> listOf(const std::list<MNormalColumn>& columns) {
    return filled(VNL_LIST_COLUMNS, columns, &vnl_list::columns);
}

std::unique_ptr<vnl_list> listOf(const std::list<MFolder>& folders) {
    return filled(VNL_LIST_FOLDERS, folders, &vnl_list::folders);
}

std::unique_ptr<vnl_list> listOf(const std::list<int>& ids) { return filled(VNL_LIST_IDS, ids, &vnl_list::ids); }

std::unique_ptr<vnl_list> listOf(const std::list<IUpgradeStep>& steps) {
    return filled(VNL_LIST_STEPS, steps, &vnl_list::steps);
}

std::unique_ptr<vnl_list> listOf(const std::list<ISchemaDifference>& differences) {
    return filled(VNL_LIST_DIFFERENCES, differences, &vnl_list::differences);
}

std::unique_ptr<vnl_list> listOf(const std::list<IVersionChange>& changes) {
    return filled(VNL_LIST_CHANGES, changes, &vnl_list::changes);
}

int startListCall(const void* handle, const char* handleName, vnl_list** out) {
    if (out == nullptr) return badArgument("out is NULL");
    *out = nullptr;
    if (handle == nullptr) return badArgument(std::string(handleName) + " is NULL");
    return VNL_OK;
}

int handOut(int code, std::unique_ptr<vnl_list> list, vnl_list** out) {
    if (code == VNL_OK) *out = list.release();
    return code;
}

}  // namespace vnl::capi

using vnl::capi::entry;
using vnl::capi::writeStruct;

extern "C" {

int vnl_list_count(const vnl_list* list) {
    if (list == nullptr) return VNL_E_ARGUMENT;
    std::size_t count = 0;
    switch (list->kind) {
        case VNL_LIST_MODELS:
            count = list->models.size();
            break;
        case VNL_LIST_TABLES:
            count = list->tables.size();
            break;
        case VNL_LIST_COLUMNS:
            count = list->columns.size();
            break;
        case VNL_LIST_FOLDERS:
            count = list->folders.size();
            break;
        case VNL_LIST_IDS:
            count = list->ids.size();
            break;
        case VNL_LIST_STEPS:
            count = list->steps.size();
            break;
        case VNL_LIST_DIFFERENCES:
            count = list->differences.size();
            break;
        case VNL_LIST_CHANGES:
            count = list->changes.size();
            break;
        case VNL_LIST_INSTANCE_INFO:
            count = list->infos.size();
            break;
        default:
            break;
    }
    return static_cast<int>(count);
}

int vnl_list_kind(const vnl_list* list) { return list != nullptr ? list->kind : VNL_E_ARGUMENT; }

int vnl_list_model(const vnl_list* list, int index, vnl_model_info* out) {
    const MEntityModel* m = entry(list, VNL_LIST_MODELS, &vnl_list::models, index);
    if (m == nullptr) return VNL_E_ARGUMENT;
    const vnl_model_info full{sizeof full,
                              m->ID,
                              m->Name.c_str(),
                              m->Version,
                              m->Type,
                              m->DisplayName.c_str(),
                              m->Description.c_str(),
                              m->isVersionLocked,
                              m->isDeleted,
                              m->isReleased};
    return writeStruct(full, out);
}

int vnl_list_table(const vnl_list* list, int index, vnl_table_info* out) {
    const MTableOfFolder* t = entry(list, VNL_LIST_TABLES, &vnl_list::tables, index);
    if (t == nullptr) return VNL_E_ARGUMENT;
    const vnl_table_info full{sizeof full,
                              t->ID,
                              t->T_M_EntityModelID,
                              t->Name.c_str(),
                              t->innerName.c_str(),
                              t->DisplayName.c_str(),
                              t->Description.c_str(),
                              t->Version,
                              t->addVersion,
                              t->delVersion,
                              t->isDeleted,
                              t->T_M_FolderID};
    return writeStruct(full, out);
}

int vnl_list_column(const vnl_list* list, int index, vnl_column_info* out) {
    const MNormalColumn* c = entry(list, VNL_LIST_COLUMNS, &vnl_list::columns, index);
    if (c == nullptr) return VNL_E_ARGUMENT;
    const vnl_column_info full{sizeof full,
                               c->ID,
                               c->T_M_EntityTableID,
                               c->Name.c_str(),
                               c->innerName.c_str(),
                               c->DataType,
                               c->MaxLength,
                               c->addVersion,
                               c->delVersion,
                               c->isDeleted,
                               c->DefaultValue.c_str(),
                               c->DisplayName.c_str(),
                               c->Description.c_str()};
    return writeStruct(full, out);
}

int vnl_list_folder(const vnl_list* list, int index, vnl_folder_info* out) {
    const MFolder* f = entry(list, VNL_LIST_FOLDERS, &vnl_list::folders, index);
    if (f == nullptr) return VNL_E_ARGUMENT;
    const vnl_folder_info full{sizeof full,   f->ID,           f->T_M_EntityModelID,  f->T_M_FolderID,
                               f->folderType, f->Name.c_str(), f->Description.c_str()};
    return writeStruct(full, out);
}

int vnl_list_id(const vnl_list* list, int index, int* out) {
    const int* id = entry(list, VNL_LIST_IDS, &vnl_list::ids, index);
    if (id == nullptr || out == nullptr) return VNL_E_ARGUMENT;
    *out = *id;
    return VNL_OK;
}

int vnl_list_step(const vnl_list* list, int index, vnl_step_info* out) {
    const IUpgradeStep* s = entry(list, VNL_LIST_STEPS, &vnl_list::steps, index);
    if (s == nullptr) return VNL_E_ARGUMENT;
    const vnl_step_info full{sizeof full, s->kind, s->tableName.c_str(), s->columnName.c_str(), s->sql.c_str()};
    return writeStruct(full, out);
}

int vnl_list_difference(const vnl_list* list, int index, vnl_difference_info* out) {
    const ISchemaDifference* d = entry(list, VNL_LIST_DIFFERENCES, &vnl_list::differences, index);
    if (d == nullptr) return VNL_E_ARGUMENT;
    const vnl_difference_info full{sizeof full,         d->kind,         d->tableName.c_str(), d->columnName.c_str(),
                                   d->expected.c_str(), d->found.c_str()};
    return writeStruct(full, out);
}

int vnl_list_change(const vnl_list* list, int index, vnl_change_info* out) {
    const IVersionChange* c = entry(list, VNL_LIST_CHANGES, &vnl_list::changes, index);
    if (c == nullptr) return VNL_E_ARGUMENT;
    const vnl_change_info full{sizeof full,           c->kind,
                               c->tableName.c_str(),  c->tableInnerName.c_str(),
                               c->columnName.c_str(), c->columnInnerName.c_str(),
                               c->detail.c_str()};
    return writeStruct(full, out);
}

int vnl_list_instance_info(const vnl_list* list, int index, vnl_instance_info* out) {
    const IEntityModel* i = entry(list, VNL_LIST_INSTANCE_INFO, &vnl_list::infos, index);
    if (i == nullptr) return VNL_E_ARGUMENT;
    const vnl_instance_info full{sizeof full,          i->Name.c_str(),         i->Version,
                                 i->type.c_str(),      i->description.c_str(),  i->location.c_str(),
                                 i->CheckCode.c_str(), i->MProjectGUID.c_str(), i->M_VNSVersion.c_str(),
                                 i->isEncrypted};
    return writeStruct(full, out);
}

void vnl_list_free(vnl_list* list) {
    vnl::capi::guardedVoid([&] { delete list; });
}

}  // extern "C"
