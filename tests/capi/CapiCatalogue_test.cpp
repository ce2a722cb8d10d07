// The catalogue through the C interface beyond the core: model and version
// lookups and states, table and column reads and changes, folders, snapshot,
// diff and deletion, and the list handle's rules.

#include <cstring>

#include "capi/CapiFixture.h"

using vnl::test::List;

namespace {

class CapiCatalogue : public vnl::test::CapiFixture {
protected:
    vnl_model_info model(const List& list, int index) {
        vnl_model_info info{};
        info.struct_size = sizeof info;
        EXPECT_EQ(vnl_list_model(list.get(), index, &info), 0);
        return info;
    }
    vnl_table_info table(const List& list, int index) {
        vnl_table_info info{};
        info.struct_size = sizeof info;
        EXPECT_EQ(vnl_list_table(list.get(), index, &info), 0);
        return info;
    }
    vnl_column_info column(const List& list, int index) {
        vnl_column_info info{};
        info.struct_size = sizeof info;
        EXPECT_EQ(vnl_list_column(list.get(), index, &info), 0);
        return info;
    }
    // A second version of Plant linking Tank, with the column Volume added.
    int addVersion2() {
        vnl_model next{sizeof(vnl_model), "Plant", nullptr, nullptr, 1};
        int id = 0;
        EXPECT_EQ(vnl_catalogue_add_model(catalogue, &next, &id, nullptr), 0) << vnl_last_message();
        EXPECT_EQ(vnl_catalogue_link_table(catalogue, tankId, id), 0) << vnl_last_message();
        addColumn(tankId, "Volume", 3, 2);
        return id;
    }
};

TEST_F(CapiCatalogue, ModelLookupsAndVersionStates) {
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_catalogue_list_models(catalogue, &raw), 0);
    List models(raw);
    ASSERT_EQ(vnl_list_kind(models.get()), VNL_LIST_MODELS);
    ASSERT_EQ(vnl_list_count(models.get()), 1);
    const vnl_model_info first = model(models, 0);
    EXPECT_EQ(first.id, modelId);
    EXPECT_STREQ(first.name, "Plant");
    EXPECT_STREQ(first.display_name, "The plant");
    EXPECT_STREQ(first.description, "tanks");
    EXPECT_EQ(first.version, 1);
    EXPECT_EQ(first.is_locked, 1);

    ASSERT_EQ(vnl_catalogue_find_model(catalogue, "Plant", 1, &raw), 0);
    List found(raw);
    EXPECT_EQ(model(found, 0).id, modelId);
    ASSERT_EQ(vnl_catalogue_find_model(catalogue, "Plant", 7, &raw), 0);
    EXPECT_EQ(vnl_list_count(List(raw).get()), 0);
    ASSERT_EQ(vnl_catalogue_get_model(catalogue, modelId, &raw), 0);
    EXPECT_STREQ(model(List(raw), 0).name, "Plant");

    int highest = -1;
    ASSERT_EQ(vnl_catalogue_max_version(catalogue, "Plant", &highest), 0);
    EXPECT_EQ(highest, 1);
    ASSERT_EQ(vnl_catalogue_max_version(catalogue, "Nothing", &highest), 0);
    EXPECT_EQ(highest, 0);

    int locked = -1;
    ASSERT_EQ(vnl_catalogue_is_locked(catalogue, "Plant", 1, &locked), 0);
    EXPECT_EQ(locked, 1);
    ASSERT_EQ(vnl_catalogue_unlock_version(catalogue, modelId), 0);
    ASSERT_EQ(vnl_catalogue_is_locked(catalogue, "Plant", 1, &locked), 0);
    EXPECT_EQ(locked, 0);
    // Releasing needs a locked version.
    EXPECT_EQ(vnl_catalogue_release_version(catalogue, "Plant", 1), 1);
    EXPECT_NE(std::strlen(vnl_last_message()), 0u);
    ASSERT_EQ(vnl_catalogue_lock_version(catalogue, modelId), 0);
    EXPECT_EQ(vnl_catalogue_release_version(catalogue, "Plant", 1), 0) << vnl_last_message();
    ASSERT_EQ(vnl_catalogue_get_model(catalogue, modelId, &raw), 0);
    EXPECT_EQ(model(List(raw), 0).is_released, 1);
    // A released version is not deleted.
    EXPECT_EQ(vnl_catalogue_delete_model(catalogue, modelId), 1);
}

// A pointer the host's struct_size covers only in part is never followed:
// the field reads as not given.
TEST_F(CapiCatalogue, AFieldCoveredInPartIsNotRead) {
    vnl_model partial{0, "Partial", reinterpret_cast<const char*>(1), nullptr, 3};
    partial.struct_size = offsetof(vnl_model, display_name) + 4;
    int id = 0;
    ASSERT_EQ(vnl_catalogue_add_model(catalogue, &partial, &id, nullptr), 0) << vnl_last_message();
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_catalogue_get_model(catalogue, id, &raw), 0);
    List made(raw);
    EXPECT_STREQ(model(made, 0).display_name, "");
    EXPECT_EQ(model(made, 0).type, 0);
}

TEST_F(CapiCatalogue, UpdatingAModelKeepsItsNameAndWhatIsNotGiven) {
    ASSERT_EQ(vnl_catalogue_unlock_version(catalogue, modelId), 0);
    vnl_model change{sizeof(vnl_model), nullptr, "Renamed display", nullptr, 1};
    ASSERT_EQ(vnl_catalogue_update_model(catalogue, modelId, &change), 0) << vnl_last_message();
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_catalogue_get_model(catalogue, modelId, &raw), 0);
    List after(raw);
    EXPECT_STREQ(model(after, 0).display_name, "Renamed display");
    EXPECT_STREQ(model(after, 0).description, "tanks");

    vnl_model rename{sizeof(vnl_model), "Other", nullptr, nullptr, 1};
    EXPECT_EQ(vnl_catalogue_update_model(catalogue, modelId, &rename), 1);
    EXPECT_EQ(vnl_catalogue_update_model(catalogue, 424242, &change), 1);
    EXPECT_NE(std::strstr(vnl_last_message(), "424242"), nullptr);
}

TEST_F(CapiCatalogue, TablesAndColumnsReadChangeAndDelete) {
    const int v2 = addVersion2();
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_catalogue_list_tables(catalogue, v2, &raw), 0);
    List tables(raw);
    ASSERT_EQ(vnl_list_count(tables.get()), 1);
    EXPECT_EQ(table(tables, 0).id, tankId);
    EXPECT_STREQ(table(tables, 0).inner_name, "Tank");
    EXPECT_EQ(table(tables, 0).folder_id, -1);

    ASSERT_EQ(vnl_catalogue_table_models(catalogue, tankId, &raw), 0);
    List linked(raw);
    ASSERT_EQ(vnl_list_count(linked.get()), 2);
    int ids[2] = {0, 0};
    ASSERT_EQ(vnl_list_id(linked.get(), 0, &ids[0]), 0);
    ASSERT_EQ(vnl_list_id(linked.get(), 1, &ids[1]), 0);
    EXPECT_EQ(ids[0] + ids[1], modelId + v2);

    ASSERT_EQ(vnl_catalogue_list_columns(catalogue, tankId, &raw), 0);
    List columns(raw);
    ASSERT_EQ(vnl_list_count(columns.get()), 5);
    const vnl_column_info volume = column(columns, 4);
    EXPECT_STREQ(volume.inner_name, "Volume");
    EXPECT_EQ(volume.data_type, 3);
    EXPECT_EQ(volume.add_version, 2);
    ASSERT_EQ(vnl_catalogue_list_model_columns(catalogue, v2, 0, &raw), 0);
    EXPECT_EQ(vnl_list_count(List(raw).get()), 5);
    EXPECT_EQ(vnl_catalogue_list_model_columns(catalogue, v2, 7, &raw), VNL_E_ARGUMENT);

    vnl_column longer{sizeof(vnl_column), 0, nullptr, nullptr, 0, 500, 0};
    ASSERT_EQ(vnl_catalogue_update_column(catalogue, volume.id, &longer), 0) << vnl_last_message();
    ASSERT_EQ(vnl_catalogue_get_column(catalogue, volume.id, &raw), 0);
    List changed(raw);
    EXPECT_EQ(column(changed, 0).max_length, 500);
    EXPECT_STREQ(column(changed, 0).name, "Volume");

    vnl_table display{sizeof(vnl_table), 0, nullptr, nullptr, "Tanks shown", 0};
    ASSERT_EQ(vnl_catalogue_update_table(catalogue, tankId, &display), 0) << vnl_last_message();
    ASSERT_EQ(vnl_catalogue_get_table(catalogue, tankId, &raw), 0);
    List shown(raw);
    EXPECT_STREQ(table(shown, 0).display_name, "Tanks shown");
    EXPECT_STREQ(table(shown, 0).name, "Tank");

    // The column deleted from version 2 on; version 1 still lists it.
    ASSERT_EQ(vnl_catalogue_delete_column(catalogue, volume.id, v2), 0) << vnl_last_message();
    ASSERT_EQ(vnl_catalogue_get_column(catalogue, volume.id, &raw), 0);
    EXPECT_EQ(column(List(raw), 0).del_version, 2);

    // Out of version 2 the table goes only from that version.
    ASSERT_EQ(vnl_catalogue_delete_table(catalogue, tankId, v2), 0) << vnl_last_message();
    ASSERT_EQ(vnl_catalogue_list_tables(catalogue, v2, &raw), 0);
    EXPECT_EQ(vnl_list_count(List(raw).get()), 0);
    ASSERT_EQ(vnl_catalogue_list_tables(catalogue, modelId, &raw), 0);
    EXPECT_EQ(vnl_list_count(List(raw).get()), 1);
    EXPECT_EQ(vnl_catalogue_delete_table(catalogue, tankId, modelId), 1);  // version 1 is locked
}

TEST_F(CapiCatalogue, SnapshotAndDiffOfTwoVersions) {
    const int v2 = addVersion2();
    const int pipeId = addTable(v2, "Pipe", 2);
    addColumn(pipeId, "Bore", 3, 2);

    vnl_list* rawTables = nullptr;
    vnl_list* rawColumns = nullptr;
    ASSERT_EQ(vnl_catalogue_snapshot(catalogue, "Plant", 2, &rawTables, &rawColumns), 0) << vnl_last_message();
    List tables(rawTables);
    List columns(rawColumns);
    EXPECT_EQ(vnl_list_count(tables.get()), 2);
    EXPECT_EQ(vnl_list_count(columns.get()), 6);
    EXPECT_EQ(vnl_catalogue_snapshot(catalogue, "Plant", 9, &rawTables, &rawColumns), 1);
    EXPECT_EQ(rawTables, nullptr);
    EXPECT_EQ(rawColumns, nullptr);

    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_catalogue_diff(catalogue, "Plant", 1, 2, &raw), 0) << vnl_last_message();
    List changes(raw);
    ASSERT_EQ(vnl_list_kind(changes.get()), VNL_LIST_CHANGES);
    bool tableAdded = false;
    bool columnAdded = false;
    for (int i = 0; i < vnl_list_count(changes.get()); ++i) {
        vnl_change_info change{};
        change.struct_size = sizeof change;
        ASSERT_EQ(vnl_list_change(changes.get(), i, &change), 0);
        tableAdded = tableAdded || (change.kind == 1 && std::strcmp(change.table_inner_name, "Pipe") == 0);
        columnAdded = columnAdded || (change.kind == 3 && std::strcmp(change.column_inner_name, "Volume") == 0);
    }
    EXPECT_TRUE(tableAdded);
    EXPECT_TRUE(columnAdded);
}

TEST_F(CapiCatalogue, FoldersHoldTables) {
    vnl_folder folder{sizeof(vnl_folder), modelId, "Storage", "tanks and such", 0, 0};
    int folderId = 0;
    ASSERT_EQ(vnl_catalogue_add_folder(catalogue, &folder, &folderId), 0) << vnl_last_message();
    ASSERT_GT(folderId, 0);
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_catalogue_get_folder(catalogue, folderId, &raw), 0);
    List got(raw);
    vnl_folder_info info{};
    info.struct_size = sizeof info;
    ASSERT_EQ(vnl_list_folder(got.get(), 0, &info), 0);
    EXPECT_STREQ(info.name, "Storage");
    EXPECT_EQ(info.model_id, modelId);
    EXPECT_EQ(info.parent_id, -1);
    ASSERT_EQ(vnl_catalogue_list_folders(catalogue, modelId, &raw), 0);
    EXPECT_EQ(vnl_list_count(List(raw).get()), 1);

    ASSERT_EQ(vnl_catalogue_add_folder_table(catalogue, tankId, folderId), 0) << vnl_last_message();
    ASSERT_EQ(vnl_catalogue_list_folder_tables(catalogue, folderId, &raw), 0);
    List placed(raw);
    ASSERT_EQ(vnl_list_count(placed.get()), 1);
    EXPECT_EQ(table(placed, 0).id, tankId);
    ASSERT_EQ(vnl_catalogue_list_placed_tables(catalogue, modelId, &raw), 0);
    List withFolder(raw);
    ASSERT_EQ(vnl_list_count(withFolder.get()), 1);
    EXPECT_EQ(table(withFolder, 0).folder_id, folderId);
    EXPECT_EQ(vnl_catalogue_add_folder_table(catalogue, tankId, 999), 1);

    ASSERT_EQ(vnl_catalogue_remove_folder_table(catalogue, tankId, folderId), 0) << vnl_last_message();
    ASSERT_EQ(vnl_catalogue_list_folder_tables(catalogue, folderId, &raw), 0);
    EXPECT_EQ(vnl_list_count(List(raw).get()), 0);
    ASSERT_EQ(vnl_catalogue_delete_folder(catalogue, folderId), 0) << vnl_last_message();
    ASSERT_EQ(vnl_catalogue_list_folders(catalogue, modelId, &raw), 0);
    EXPECT_EQ(vnl_list_count(List(raw).get()), 0);
}

TEST_F(CapiCatalogue, DeletingAnUnreleasedVersionRemovesIt) {
    const int v2 = addVersion2();
    ASSERT_EQ(vnl_catalogue_delete_version(catalogue, "Plant", 2), 0) << vnl_last_message();
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_catalogue_get_model(catalogue, v2, &raw), 0);
    EXPECT_EQ(vnl_list_count(List(raw).get()), 0);
    int highest = 0;
    ASSERT_EQ(vnl_catalogue_max_version(catalogue, "Plant", &highest), 0);
    EXPECT_EQ(highest, 1);
}

// An entry is written only as far as the host's struct_size reaches; a
// wrong kind, an index out of range or a size below the first field is refused.
TEST_F(CapiCatalogue, ListEntriesRespectTheHostsStructSize) {
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_catalogue_list_models(catalogue, &raw), 0);
    List models(raw);

    vnl_model_info shortInfo;
    std::memset(&shortInfo, 0x5A, sizeof shortInfo);
    shortInfo.struct_size = offsetof(vnl_model_info, name) + sizeof(const char*);
    ASSERT_EQ(vnl_list_model(models.get(), 0, &shortInfo), 0);
    EXPECT_EQ(shortInfo.struct_size, offsetof(vnl_model_info, name) + sizeof(const char*));
    EXPECT_STREQ(shortInfo.name, "Plant");
    int untouched = 0;
    std::memset(&untouched, 0x5A, sizeof untouched);
    EXPECT_EQ(shortInfo.version, untouched);

    // A field the size covers in part is neither read nor written.
    vnl_model_info cut;
    std::memset(&cut, 0x5A, sizeof cut);
    cut.struct_size = offsetof(vnl_model_info, name) + 4;
    ASSERT_EQ(vnl_list_model(models.get(), 0, &cut), 0);
    EXPECT_EQ(cut.id, modelId);
    const char* untouchedPointer = nullptr;
    std::memset(&untouchedPointer, 0x5A, sizeof untouchedPointer);
    EXPECT_EQ(cut.name, untouchedPointer);

    vnl_model_info info{};
    info.struct_size = sizeof(size_t);
    EXPECT_EQ(vnl_list_model(models.get(), 0, &info), VNL_E_ARGUMENT);
    info.struct_size = sizeof info;
    EXPECT_EQ(vnl_list_model(models.get(), 1, &info), VNL_E_ARGUMENT);
    EXPECT_EQ(vnl_list_model(models.get(), -1, &info), VNL_E_ARGUMENT);
    EXPECT_EQ(vnl_list_model(models.get(), 0, nullptr), VNL_E_ARGUMENT);
    vnl_table_info wrongKind{};
    wrongKind.struct_size = sizeof wrongKind;
    EXPECT_EQ(vnl_list_table(models.get(), 0, &wrongKind), VNL_E_ARGUMENT);
    EXPECT_EQ(vnl_list_count(nullptr), VNL_E_ARGUMENT);
    EXPECT_EQ(vnl_list_model(nullptr, 0, &info), VNL_E_ARGUMENT);
    vnl_list_free(nullptr);

    // A list outlives the catalogue that made it.
    vnl_catalogue_free(catalogue);
    catalogue = nullptr;
    ASSERT_EQ(vnl_list_model(models.get(), 0, &info), 0);
    EXPECT_STREQ(info.name, "Plant");
}

}  // namespace
