// The catalogue handle: models, versions, tables and columns.

#include <climits>

#include "VarnelSpace/StringHelper.h"
#include "capi/Call.h"
#include "capi/Handles.h"
#include "capi/StructFields.h"
#include "sql/Dialect.h"
#include "sql/Query.h"

using namespace vnl::capi;
using VarnelSpace::ResultMsg;

namespace {

// The id a catalogue insert reports as "N;" in its message.
int reportedId(const ResultMsg& result) { return VarnelSpace::StringHelper::string2int(result.message); }

// A table's column read gives rows only when the table is there, on either engine.
bool hasCatalogueTables(VarnelSpace::VNLSession* session, ResultMsg& result) {
    return vnl::sql::hasRow(session, vnl::sql::dialectOf(session).tableColumnsQuery("T_M_EntityModel"), result);
}

}  // namespace

extern "C" {

int vnl_catalogue_open(vnl_service* service, vnl_catalogue** out) {
    return guarded([&] {
        if (out == nullptr) return badArgument("out is NULL");
        *out = nullptr;
        if (service == nullptr) return badArgument("service is NULL");
        auto made = std::make_unique<vnl_catalogue>();
        made->service = service->service;
        VarnelSpace::VNLSession* session = nullptr;
        const ResultMsg opened = made->service->createSession(made->service->catalogPath(), session);
        made->session.reset(session);
        if (opened.code != 0 || !made->session) return answer(opened.code != 0 ? opened : ResultMsg{1, ""});
        made->manager = std::make_unique<VarnelSpace::MetaDataManager>(session);
        ResultMsg result;
        const bool ready = hasCatalogueTables(session, result);
        if (result.code != 0) return answer(result);
        if (!ready) {
            result = made->manager->createMetaDataDBTables();
            if (result.code != 0) return answer(result);
        }
        *out = made.release();
        return VNL_OK;
    });
}

void vnl_catalogue_free(vnl_catalogue* catalogue) {
    guardedVoid([&] { delete catalogue; });
}

int vnl_catalogue_add_model(vnl_catalogue* c, const vnl_model* model, int* model_id, int* version) {
    return guarded([&] {
        if (c == nullptr || model == nullptr) return badArgument("catalogue or model is NULL");
        vnl_model in;
        if (!readStruct(model, in)) return badArgument("vnl_model: struct_size too small");
        if (in.name == nullptr || in.name[0] == '\0') return badArgument("vnl_model: name is empty");
        VarnelSpace::MEntityModel record;
        record.Name = in.name;
        record.DisplayName = textOrEmpty(in.display_name);
        record.Description = textOrEmpty(in.description);
        record.Type = in.type;
        const int code = answer(c->manager->addEntityModel(record));
        if (code == VNL_OK) {
            if (model_id != nullptr) *model_id = record.ID;
            if (version != nullptr) *version = record.Version;
        }
        return code;
    });
}

int vnl_catalogue_lock_version(vnl_catalogue* c, int model_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        return answer(c->manager->lockEntityModelVersion(model_id));
    });
}

int vnl_catalogue_add_table(vnl_catalogue* c, const vnl_table* table, int* table_id) {
    return guarded([&] {
        if (c == nullptr || table == nullptr) return badArgument("catalogue or table is NULL");
        vnl_table in;
        if (!readStruct(table, in)) return badArgument("vnl_table: struct_size too small");
        if (in.name == nullptr || in.name[0] == '\0') return badArgument("vnl_table: name is empty");
        VarnelSpace::MEntityModel model;
        const ResultMsg found = c->manager->getEntityModelByID(in.model_id, model);
        if (found.code != 0) return answer(found);
        if (model.ID <= 0) return refuse("no model version with id " + std::to_string(in.model_id));
        VarnelSpace::MTable record;
        record.T_M_EntityModelID = model.ID;
        record.Version = model.Version;
        record.Name = in.name;
        record.innerName = textOrEmpty(in.inner_name);
        record.DisplayName = textOrEmpty(in.display_name);
        record.addVersion = in.add_version > 0 ? in.add_version : model.Version;
        const ResultMsg result = c->manager->addMTable(record);
        const int code = answer(result);
        if (code == VNL_OK && table_id != nullptr) *table_id = reportedId(result);
        return code;
    });
}

int vnl_catalogue_link_table(vnl_catalogue* c, int table_id, int model_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        VarnelSpace::MTable record;
        ResultMsg result = c->manager->getMTableById(table_id, record);
        if (result.code != 0) return answer(result);
        if (record.ID <= 0) return refuse("no table with id " + std::to_string(table_id));
        VarnelSpace::MEntityModel model;
        result = c->manager->getEntityModelByID(model_id, model);
        if (result.code != 0) return answer(result);
        if (model.ID <= 0) return refuse("no model version with id " + std::to_string(model_id));
        record.T_M_EntityModelID = model.ID;
        return answer(c->manager->addMTable(record));
    });
}

int vnl_catalogue_add_column(vnl_catalogue* c, const vnl_column* column, int* column_id) {
    return guarded([&] {
        if (c == nullptr || column == nullptr) return badArgument("catalogue or column is NULL");
        vnl_column in;
        if (!readStruct(column, in)) return badArgument("vnl_column: struct_size too small");
        if (in.name == nullptr || in.name[0] == '\0') return badArgument("vnl_column: name is empty");
        if (in.data_type < 1 || in.data_type > 6) return badArgument("vnl_column: data_type outside 1..6");
        VarnelSpace::MTable table;
        const ResultMsg found = c->manager->getMTableById(in.table_id, table);
        if (found.code != 0) return answer(found);
        if (table.ID <= 0) return refuse("no table with id " + std::to_string(in.table_id));
        VarnelSpace::MNormalColumn record;
        record.T_M_EntityTableID = table.ID;
        record.Name = in.name;
        record.innerName = textOrEmpty(in.inner_name);
        record.DataType = in.data_type;
        if (in.max_length > 0) record.MaxLength = in.max_length;
        record.addVersion = in.add_version > 0 ? in.add_version : table.Version;
        record.Version = record.addVersion;
        const ResultMsg result = c->manager->addMNormalColumn(record);
        const int code = answer(result);
        if (code == VNL_OK && column_id != nullptr) *column_id = reportedId(result);
        return code;
    });
}

}  // extern "C"
