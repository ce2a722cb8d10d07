// An instance's information row, metadata cache and schema: lookups,
// schema changes, the upgrade plan and the check against its version.

#include "capi/CachedSchema.h"
#include "capi/Call.h"
#include "capi/Handles.h"
#include "capi/Lists.h"
#include "capi/StructFields.h"
#include "instance/FileSchema.h"

using namespace vnl::capi;
using VarnelSpace::ResultMsg;

namespace {

// The file's own name of a table it has (SQLite's tables aside), or false
// with the refusal set as the message.
bool fileTable(vnl_instance* instance, const char* name, vnl::instance::FileTable& table, int& code) {
    std::vector<vnl::instance::FileTable> tables;
    const ResultMsg read = vnl::instance::readFileSchema(instance->session.get(), tables);
    if (read.code != 0) {
        code = answer(read);
        return false;
    }
    const vnl::instance::FileTable* found = name != nullptr ? vnl::instance::findTable(tables, name) : nullptr;
    if (found == nullptr || vnl::instance::isSqliteTable(found->name)) {
        code = refuse(std::string("the file has no table \"") + (name != nullptr ? name : "") + "\"");
        return false;
    }
    table = *found;
    return true;
}

// The file's own name of a column of table, or false with the refusal set.
bool fileColumn(const vnl::instance::FileTable& table, const char* name, std::string& column, int& code) {
    const vnl::instance::FileColumn* found = name != nullptr ? vnl::instance::findColumn(table, name) : nullptr;
    if (found == nullptr) {
        code = refuse("table \"" + table.name + "\" has no column \"" + (name != nullptr ? name : "") + "\"");
        return false;
    }
    column = found->name;
    return true;
}

int newNameRefused(const char* name) {
    return badArgument(std::string("\"") + (name != nullptr ? name : "") +
                       "\" is not a plain name (letters, digits, '_', characters outside ASCII)");
}

}  // namespace

extern "C" {

int vnl_instance_get_info(vnl_instance* instance, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(instance, "instance", out)) return code;
        auto list = std::make_unique<vnl_list>(VNL_LIST_INSTANCE_INFO);
        VarnelSpace::IEntityModel& info = list->infos.emplace_back();
        return handOut(answer(instance->manager->getEntityModelInstanceInfo(info)), std::move(list), out);
    });
}

int vnl_instance_update_info(vnl_instance* instance, const vnl_instance_info* info) {
    return guarded([&] {
        if (instance == nullptr || info == nullptr) return badArgument("instance or info is NULL");
        vnl_instance_info in;
        if (!readStruct(info, in)) return badArgument("vnl_instance_info: struct_size too small");
        VarnelSpace::IEntityModel stored;
        const ResultMsg read = instance->manager->getEntityModelInstanceInfo(stored);
        if (read.code != 0) return answer(read);
        if (in.type != nullptr) stored.type = in.type;
        if (in.description != nullptr) stored.description = in.description;
        if (in.location != nullptr) stored.location = in.location;
        if (in.project_guid != nullptr) stored.MProjectGUID = in.project_guid;
        if (in.vns_version != nullptr) stored.M_VNSVersion = in.vns_version;
        if (covers(info->struct_size, offsetof(vnl_instance_info, is_encrypted) + sizeof(int))) {
            stored.isEncrypted = in.is_encrypted;
        }
        const int code = answer(instance->manager->updateEntityModelInstanceInfo(stored));
        if (code == VNL_OK) instance->manager->instanceInfo = stored;
        return code;
    });
}

int vnl_instance_reload_cache(vnl_instance* instance) {
    return guarded([&] {
        if (instance == nullptr) return badArgument("instance is NULL");
        const int code = answer(instance->manager->initialMetaDataCache());
        instance->tables = cachedTables(*instance->manager);
        return code;
    });
}

int vnl_instance_list_tables(vnl_instance* instance, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(instance, "instance", out)) return code;
        return handOut(VNL_OK, listOf(instance->manager->metaDataCache.tableList), out);
    });
}

int vnl_instance_list_columns(vnl_instance* instance, const char* table, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(instance, "instance", out)) return code;
        const CachedTable* named = findTable(instance->tables, table);
        if (named == nullptr) return refuse(missingTable(table));
        const CachedTable& cached = *named;
        std::list<VarnelSpace::MNormalColumn> columns;
        for (const VarnelSpace::MNormalColumn& column : instance->manager->metaDataCache.columnList) {
            if (column.T_M_EntityTableID == cached.id) columns.push_back(column);
        }
        return handOut(VNL_OK, listOf(columns), out);
    });
}

int vnl_instance_file_columns(vnl_instance* instance, const char* table, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(instance, "instance", out)) return code;
        vnl::instance::FileTable found;
        int code = VNL_OK;
        if (!fileTable(instance, table, found, code)) return code;
        std::list<VarnelSpace::MNormalColumn> columns;
        code = answer(instance->manager->getColumnInfo(found.name, columns));
        return handOut(code, listOf(columns), out);
    });
}

int vnl_instance_rename_table(vnl_instance* instance, const char* table, const char* new_name) {
    return guarded([&] {
        if (instance == nullptr) return badArgument("instance is NULL");
        if (!isPlainName(new_name)) return newNameRefused(new_name);
        vnl::instance::FileTable found;
        int code = VNL_OK;
        if (!fileTable(instance, table, found, code)) return code;
        return answer(instance->manager->renameTableInstance(found.name, new_name));
    });
}

int vnl_instance_add_column(vnl_instance* instance, const char* table, const vnl_column* column) {
    return guarded([&] {
        if (instance == nullptr || column == nullptr) return badArgument("instance or column is NULL");
        vnl_column in;
        if (!readStruct(column, in)) return badArgument("vnl_column: struct_size too small");
        const char* name = in.inner_name != nullptr && in.inner_name[0] != '\0' ? in.inner_name : in.name;
        if (!isPlainName(name)) return newNameRefused(name);
        if (in.data_type < 1 || in.data_type > 6) return badArgument("vnl_column: data_type outside 1..6");
        vnl::instance::FileTable found;
        int code = VNL_OK;
        if (!fileTable(instance, table, found, code)) return code;
        VarnelSpace::MNormalColumn record;
        record.Name = textOrEmpty(in.name);
        record.innerName = name;
        record.DataType = in.data_type;
        if (in.max_length > 0) record.MaxLength = in.max_length;
        return answer(instance->manager->addNormalColumnInstance(found.name, record));
    });
}

int vnl_instance_rename_column(vnl_instance* instance, const char* table, const char* column, const char* new_name) {
    return guarded([&] {
        if (instance == nullptr) return badArgument("instance is NULL");
        if (!isPlainName(new_name)) return newNameRefused(new_name);
        vnl::instance::FileTable found;
        std::string columnName;
        int code = VNL_OK;
        if (!fileTable(instance, table, found, code) || !fileColumn(found, column, columnName, code)) return code;
        return answer(instance->manager->renameNormalColumnInstance(found.name, columnName, new_name));
    });
}

int vnl_instance_delete_table(vnl_instance* instance, const char* table) {
    return guarded([&] {
        if (instance == nullptr) return badArgument("instance is NULL");
        vnl::instance::FileTable found;
        int code = VNL_OK;
        if (!fileTable(instance, table, found, code)) return code;
        return answer(instance->manager->delTableInstance(found.name));
    });
}

int vnl_instance_delete_column(vnl_instance* instance, const char* table, const char* column) {
    return guarded([&] {
        if (instance == nullptr) return badArgument("instance is NULL");
        vnl::instance::FileTable found;
        std::string columnName;
        int code = VNL_OK;
        if (!fileTable(instance, table, found, code) || !fileColumn(found, column, columnName, code)) return code;
        return answer(instance->manager->delNormalColumnInstance(found.name, columnName));
    });
}

int vnl_instance_alter_length(vnl_instance* instance, const char* table, const char* column, int length) {
    return guarded([&] {
        if (instance == nullptr) return badArgument("instance is NULL");
        if (length < 1) return badArgument("length below 1");
        vnl::instance::FileTable found;
        std::string columnName;
        int code = VNL_OK;
        if (!fileTable(instance, table, found, code) || !fileColumn(found, column, columnName, code)) return code;
        return answer(instance->manager->alterStringNormalColumnLength(found.name, columnName, length));
    });
}

int vnl_instance_plan(vnl_instance* instance, int version, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(instance, "instance", out)) return code;
        std::list<VarnelSpace::IUpgradeStep> steps;
        const int code = answer(instance->manager->planUpgrade(version, steps));
        return handOut(code, listOf(steps), out);
    });
}

int vnl_instance_check(vnl_instance* instance, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(instance, "instance", out)) return code;
        std::list<VarnelSpace::ISchemaDifference> differences;
        const int code = answer(instance->manager->checkInstance(differences));
        return handOut(code, listOf(differences), out);
    });
}

}  // extern "C"
