// Catalogue reads and changes of tables and columns beyond the core.

#include "capi/Call.h"
#include "capi/Handles.h"
#include "capi/Lists.h"
#include "capi/StructFields.h"

using namespace vnl::capi;
using VarnelSpace::MNormalColumn;
using VarnelSpace::MTable;
using VarnelSpace::ResultMsg;

namespace {

// A write the C++ member only queues, committed here.
int committed(vnl_catalogue* c, const ResultMsg& queued) {
    if (queued.code != 0) return answer(queued);
    return answer(c->session->commit());
}

}  // namespace

extern "C" {

int vnl_catalogue_get_table(vnl_catalogue* c, int table_id, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        MTable table;
        const int code = answer(c->manager->getMTableById(table_id, table));
        std::list<MTable> found;
        if (table.ID > 0) found.push_back(table);
        return handOut(code, listOf(found), out);
    });
}

int vnl_catalogue_list_tables(vnl_catalogue* c, int model_id, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        std::list<MTable> tables;
        const int code = answer(c->manager->getMTableListByEntityModelId(model_id, tables));
        return handOut(code, listOf(tables), out);
    });
}

int vnl_catalogue_table_models(vnl_catalogue* c, int table_id, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        std::list<int> models;
        const int code = answer(c->manager->getEntityModelIDListTableLinked(table_id, models));
        return handOut(code, listOf(models), out);
    });
}

int vnl_catalogue_update_table(vnl_catalogue* c, int table_id, const vnl_table* table) {
    return guarded([&] {
        if (c == nullptr || table == nullptr) return badArgument("catalogue or table is NULL");
        vnl_table in;
        if (!readStruct(table, in)) return badArgument("vnl_table: struct_size too small");
        MTable stored;
        const ResultMsg found = c->manager->getMTableById(table_id, stored);
        if (found.code != 0) return answer(found);
        if (stored.ID <= 0) return refuse("no table with id " + std::to_string(table_id));
        if (in.name != nullptr) stored.Name = in.name;
        if (in.inner_name != nullptr) stored.innerName = in.inner_name;
        if (in.display_name != nullptr) stored.DisplayName = in.display_name;
        if (in.add_version > 0) stored.addVersion = in.add_version;
        return answer(c->manager->updateMTable(stored));
    });
}

int vnl_catalogue_unlink_table(vnl_catalogue* c, int table_id, int model_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        return answer(c->manager->removeMTablefromEntityModel(table_id, model_id));
    });
}

int vnl_catalogue_delete_table(vnl_catalogue* c, int table_id, int model_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        return committed(c, c->manager->delMTableByIdFromEntityModel(table_id, model_id));
    });
}

int vnl_catalogue_delete_tables(vnl_catalogue* c, int model_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        return answer(c->manager->delMTableByEntityModelId(model_id));
    });
}

int vnl_catalogue_get_column(vnl_catalogue* c, int column_id, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        MNormalColumn column;
        const int code = answer(c->manager->getMNormalColumnById(column_id, column));
        std::list<MNormalColumn> found;
        if (column.ID > 0) found.push_back(column);
        return handOut(code, listOf(found), out);
    });
}

int vnl_catalogue_list_columns(vnl_catalogue* c, int table_id, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        std::list<MNormalColumn> columns;
        const int code = answer(c->manager->getMNormalColumnListByTableId(table_id, columns));
        return handOut(code, listOf(columns), out);
    });
}

int vnl_catalogue_list_model_columns(vnl_catalogue* c, int model_id, int filter, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        if (filter != 0 && filter != 1) return badArgument("filter is neither 0 nor 1");
        std::list<MNormalColumn> columns;
        const int code = answer(c->manager->getMNormalColumnListByEntityModelId(model_id, columns, filter));
        return handOut(code, listOf(columns), out);
    });
}

int vnl_catalogue_update_column(vnl_catalogue* c, int column_id, const vnl_column* column) {
    return guarded([&] {
        if (c == nullptr || column == nullptr) return badArgument("catalogue or column is NULL");
        vnl_column in;
        if (!readStruct(column, in)) return badArgument("vnl_column: struct_size too small");
        if (in.data_type < 0 || in.data_type > 6) return badArgument("vnl_column: data_type outside 1..6");
        MNormalColumn stored;
        const ResultMsg found = c->manager->getMNormalColumnById(column_id, stored);
        if (found.code != 0) return answer(found);
        if (stored.ID <= 0) return refuse("no column with id " + std::to_string(column_id));
        if (in.name != nullptr) stored.Name = in.name;
        if (in.inner_name != nullptr) stored.innerName = in.inner_name;
        if (in.data_type > 0) stored.DataType = in.data_type;
        if (in.max_length > 0) stored.MaxLength = in.max_length;
        if (in.add_version > 0) stored.addVersion = in.add_version;
        return committed(c, c->manager->updateMNormalColumn(stored));
    });
}

int vnl_catalogue_delete_column(vnl_catalogue* c, int column_id, int model_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        return committed(c, c->manager->delMNormalColumnById(column_id, model_id));
    });
}

}  // extern "C"
