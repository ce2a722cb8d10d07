// Folders of a model version and the tables placed in them.

#include "VarnelSpace/StringHelper.h"
#include "capi/Call.h"
#include "capi/Handles.h"
#include "capi/Lists.h"
#include "capi/StructFields.h"

using namespace vnl::capi;
using VarnelSpace::MFolder;
using VarnelSpace::ResultMsg;

extern "C" {

int vnl_catalogue_add_folder(vnl_catalogue* c, const vnl_folder* folder, int* folder_id) {
    return guarded([&] {
        if (c == nullptr || folder == nullptr) return badArgument("catalogue or folder is NULL");
        vnl_folder in;
        if (!readStruct(folder, in)) return badArgument("vnl_folder: struct_size too small");
        if (in.name == nullptr || in.name[0] == '\0') return badArgument("vnl_folder: name is empty");
        VarnelSpace::MEntityModel model;
        const ResultMsg found = c->manager->getEntityModelByID(in.model_id, model);
        if (found.code != 0) return answer(found);
        if (model.ID <= 0) return refuse("no model version with id " + std::to_string(in.model_id));
        MFolder record;
        record.T_M_EntityModelID = model.ID;
        record.Name = in.name;
        record.Description = textOrEmpty(in.description);
        record.T_M_FolderID = in.parent_id > 0 ? in.parent_id : -1;
        if (in.folder_type != 0) record.folderType = in.folder_type;
        const ResultMsg result = c->manager->addMFolder(record);
        const int code = answer(result);
        if (code == VNL_OK && folder_id != nullptr) *folder_id = VarnelSpace::StringHelper::string2int(result.message);
        return code;
    });
}

int vnl_catalogue_get_folder(vnl_catalogue* c, int folder_id, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        MFolder folder;
        const int code = answer(c->manager->getMFolderById(folder_id, folder));
        std::list<MFolder> found;
        if (folder.ID > 0) found.push_back(folder);
        return handOut(code, listOf(found), out);
    });
}

int vnl_catalogue_list_folders(vnl_catalogue* c, int model_id, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        std::list<MFolder> folders;
        const int code = answer(c->manager->getMFoldersFromEntityModel(model_id, folders));
        return handOut(code, listOf(folders), out);
    });
}

int vnl_catalogue_delete_folder(vnl_catalogue* c, int folder_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        return answer(c->manager->delMFolder(folder_id));
    });
}

int vnl_catalogue_add_folder_table(vnl_catalogue* c, int table_id, int folder_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        return answer(c->manager->addMTableToMFolder(table_id, folder_id));
    });
}

int vnl_catalogue_remove_folder_table(vnl_catalogue* c, int table_id, int folder_id) {
    return guarded([&] {
        if (c == nullptr) return badArgument("catalogue is NULL");
        return answer(c->manager->removeMTableFromMFolder(table_id, folder_id));
    });
}

int vnl_catalogue_list_folder_tables(vnl_catalogue* c, int folder_id, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        std::list<VarnelSpace::MTable> tables;
        const int code = answer(c->manager->getMTablesFromMFolder(folder_id, tables));
        return handOut(code, listOf(tables), out);
    });
}

int vnl_catalogue_list_placed_tables(vnl_catalogue* c, int model_id, vnl_list** out) {
    return guarded([&] {
        if (const int code = startListCall(c, "catalogue", out)) return code;
        std::list<VarnelSpace::MTableOfFolder> tables;
        const int code = answer(c->manager->getMTablesFromEntityModel(model_id, tables));
        return handOut(code, listOf(tables), out);
    });
}

}  // extern "C"
