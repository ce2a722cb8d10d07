// An instance through the C interface beyond the core: information row,
// cache, schema changes, plan and check, row updates and deletions, the
// column query, the streaming reader, and the helpers.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capi/CapiFixture.h"
#include "support/TestEngine.h"

using vnl::test::List;

namespace {

using Values = std::vector<std::string>;

class CapiInstance : public vnl::test::CapiFixture {};

TEST_F(CapiInstance, InformationRowReadAndUpdated) {
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_instance_get_info(instance, &raw), 0) << vnl_last_message();
    List info(raw);
    vnl_instance_info read{};
    read.struct_size = sizeof read;
    ASSERT_EQ(vnl_list_instance_info(info.get(), 0, &read), 0);
    EXPECT_STREQ(read.name, "Plant");
    EXPECT_EQ(read.version, 1);
    EXPECT_STREQ(read.location, "plant.db");
    EXPECT_STREQ(read.check_code, u8"待确定加密方案");

    vnl_instance_info change{};
    change.struct_size = offsetof(vnl_instance_info, description) + sizeof(const char*);
    change.description = "north site \xF0\x9F\x98\x80";
    change.is_encrypted = 1;  // beyond the size given: kept
    ASSERT_EQ(vnl_instance_update_info(instance, &change), 0) << vnl_last_message();
    ASSERT_EQ(vnl_instance_get_info(instance, &raw), 0);
    List after(raw);
    ASSERT_EQ(vnl_list_instance_info(after.get(), 0, &read), 0);
    EXPECT_STREQ(read.description, "north site \xF0\x9F\x98\x80");
    EXPECT_EQ(read.is_encrypted, 0);
    EXPECT_STREQ(read.name, "Plant");
}

TEST_F(CapiInstance, CacheListsTheVersionsTablesAndColumns) {
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_instance_list_tables(instance, &raw), 0);
    List tables(raw);
    ASSERT_EQ(vnl_list_count(tables.get()), 1);
    vnl_table_info table{};
    table.struct_size = sizeof table;
    ASSERT_EQ(vnl_list_table(tables.get(), 0, &table), 0);
    EXPECT_STREQ(table.inner_name, "Tank");

    ASSERT_EQ(vnl_instance_list_columns(instance, "Tank", &raw), 0);
    EXPECT_EQ(vnl_list_count(List(raw).get()), 4);
    EXPECT_EQ(vnl_instance_list_columns(instance, "Nope", &raw), 1);
    EXPECT_EQ(raw, nullptr);

    ASSERT_EQ(vnl_instance_file_columns(instance, "Tank", &raw), 0) << vnl_last_message();
    List file(raw);
    ASSERT_EQ(vnl_list_count(file.get()), 4);
    vnl_column_info first{};
    first.struct_size = sizeof first;
    ASSERT_EQ(vnl_list_column(file.get(), 0, &first), 0);
    EXPECT_STREQ(first.inner_name, "Label");
    EXPECT_EQ(first.data_type, 2);
}

// Schema changes take tables and columns the file has, and new names that
// are plain names: nothing else reaches the statement.
TEST_F(CapiInstance, SchemaChangesCheckEveryName) {
    static const char* const hostileNames[] = {"x; DROP TABLE Tank", "a b", "9lives", "", "quote\"d", "semi;"};
    for (const char* name : hostileNames) {
        EXPECT_EQ(vnl_instance_rename_table(instance, "Tank", name), VNL_E_ARGUMENT) << name;
        EXPECT_EQ(vnl_instance_rename_column(instance, "Tank", "Label", name), VNL_E_ARGUMENT) << name;
    }
    EXPECT_EQ(vnl_instance_rename_table(instance, "Tank; DROP TABLE Tank", "Vessel"), 1);
    EXPECT_EQ(vnl_instance_delete_table(instance, "sqlite_sequence"), 1);
    EXPECT_EQ(vnl_instance_delete_column(instance, "Tank", "Nope"), 1);
    EXPECT_NE(std::strstr(vnl_last_message(), "Nope"), nullptr);

    vnl_column added{sizeof(vnl_column), 0, "Note\xF0\x9F\x98\x80", nullptr, 2, 32, 0};
    ASSERT_EQ(vnl_instance_add_column(instance, "Tank", &added), 0) << vnl_last_message();
    ASSERT_EQ(vnl_instance_rename_column(instance, "Tank", "Count", "Units"), 0) << vnl_last_message();
    ASSERT_EQ(vnl_instance_delete_column(instance, "Tank", "Level"), 0) << vnl_last_message();
    EXPECT_EQ(vnl_instance_alter_length(instance, "Tank", "Label", 80), 0) << vnl_last_message();
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_instance_file_columns(instance, "Tank", &raw), 0);
    List file(raw);
    std::vector<std::string> names;
    for (int i = 0; i < vnl_list_count(file.get()); ++i) {
        vnl_column_info info{};
        info.struct_size = sizeof info;
        ASSERT_EQ(vnl_list_column(file.get(), i, &info), 0);
        names.push_back(info.inner_name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Label", "Units", "Samples", "Note\xF0\x9F\x98\x80"}));

    ASSERT_EQ(vnl_instance_rename_table(instance, "Tank", "Vessel"), 0) << vnl_last_message();
    ASSERT_EQ(vnl_instance_delete_table(instance, "Vessel"), 0) << vnl_last_message();
    EXPECT_EQ(vnl_instance_file_columns(instance, "Vessel", &raw), 1);
}

TEST_F(CapiInstance, PlanAndCheckAgainstTheVersions) {
    vnl_list* raw = nullptr;
    ASSERT_EQ(vnl_instance_check(instance, &raw), 0) << vnl_last_message();
    EXPECT_EQ(vnl_list_count(List(raw).get()), 0);

    vnl_model next{sizeof(vnl_model), "Plant", nullptr, nullptr, 1};
    int v2 = 0;
    ASSERT_EQ(vnl_catalogue_add_model(catalogue, &next, &v2, nullptr), 0);
    ASSERT_EQ(vnl_catalogue_link_table(catalogue, tankId, v2), 0);
    addColumn(tankId, "Volume", 3, 2);
    ASSERT_EQ(vnl_catalogue_lock_version(catalogue, v2), 0);

    ASSERT_EQ(vnl_instance_plan(instance, 2, &raw), 0) << vnl_last_message();
    List steps(raw);
    ASSERT_EQ(vnl_list_count(steps.get()), 2);
    vnl_step_info step{};
    step.struct_size = sizeof step;
    ASSERT_EQ(vnl_list_step(steps.get(), 0, &step), 0);
    EXPECT_EQ(step.kind, 2);
    EXPECT_STREQ(step.table, "Tank");
    EXPECT_STREQ(step.column, "Volume");
    ASSERT_EQ(vnl_list_step(steps.get(), 1, &step), 0);
    EXPECT_EQ(step.kind, 5);

    // A column the file lacks shows in the check once the file says version 2.
    vnl_instance_info claim{};
    claim.struct_size = sizeof claim;
    ASSERT_EQ(vnl_instance_upgrade(instance, 2), 0) << vnl_last_message();
    ASSERT_EQ(vnl_instance_delete_column(instance, "Tank", "Volume"), 0) << vnl_last_message();
    ASSERT_EQ(vnl_instance_check(instance, &raw), 0) << vnl_last_message();
    List differences(raw);
    ASSERT_EQ(vnl_list_count(differences.get()), 1);
    vnl_difference_info difference{};
    difference.struct_size = sizeof difference;
    ASSERT_EQ(vnl_list_difference(differences.get(), 0, &difference), 0);
    EXPECT_EQ(difference.kind, 2);
    EXPECT_STREQ(difference.column, "Volume");
}

// Updates and deletions take bound conditions: a hostile value matches
// nothing, and only the named table changes.
TEST_F(CapiInstance, UpdatesAndDeletionsChangeOnlyTheRowsTheyMatch) {
    addTanks({{"a", "1.5", "1"}, {"b'", "2.5", "2"}, {"c", "3.5", "3"}, {"d", "4.5", "4"}});

    const char* columns[] = {"Label", "Level"};
    const char* values[] = {"it's", nullptr};
    vnl_condition quoted{"Label", "=", "b'"};
    ASSERT_EQ(vnl_instance_update_rows(instance, "Tank", 2, columns, values, &quoted, 1), 0) << vnl_last_message();
    vnl_condition hostile{"Label", "=", "x' OR '1'='1"};
    ASSERT_EQ(vnl_instance_update_rows(instance, "Tank", 2, columns, values, &hostile, 1), 0);
    ASSERT_EQ(vnl_instance_delete_rows(instance, "Tank", &hostile, 1), 0);
    ASSERT_EQ(vnl_instance_commit(instance), 0) << vnl_last_message();
    EXPECT_EQ(tankColumn(1), (Values{"a", "it's", "c", "d"}));
    EXPECT_EQ(tankColumn(2), (Values{"1.5", "<null>", "3.5", "4.5"}));

    vnl_condition high{"Count", ">=", "3"};
    ASSERT_EQ(vnl_instance_delete_rows(instance, "Tank", &high, 1), 0);
    ASSERT_EQ(vnl_instance_delete_row(instance, "Tank", 1), 0);
    ASSERT_EQ(vnl_instance_commit(instance), 0) << vnl_last_message();
    EXPECT_EQ(tankColumn(1), (Values{"it's"}));

    EXPECT_EQ(vnl_instance_delete_rows(instance, "Tank", nullptr, 0), VNL_E_ARGUMENT);
    vnl_condition badOperation{"Label", "= 'x' OR 1=1 --", "x"};
    EXPECT_EQ(vnl_instance_delete_rows(instance, "Tank", &badOperation, 1), VNL_E_ARGUMENT);
    EXPECT_EQ(vnl_instance_update_rows(instance, "Tank", 1, columns, values, &badOperation, 1), VNL_E_ARGUMENT);
    const char* blob[] = {"Samples"};
    EXPECT_EQ(vnl_instance_update_rows(instance, "Tank", 1, blob, values, nullptr, 0), 1);
    EXPECT_EQ(vnl_instance_delete_all(instance, "Tanks"), 1);
    ASSERT_EQ(vnl_instance_delete_all(instance, "Tank"), 0);
    ASSERT_EQ(vnl_instance_commit(instance), 0);
    EXPECT_EQ(tankColumn(1), Values{});
}

TEST_F(CapiInstance, ColumnQueryReadsTheNamedColumns) {
    addTanks({{"a", "1.5", "1"}, {"b", nullptr, "2"}});
    const char* columns[] = {"Count", "Level"};
    vnl_rows* rows = nullptr;
    ASSERT_EQ(vnl_instance_query_columns(instance, "Tank", columns, 2, nullptr, 0, "Count", 1, &rows), 0)
        << vnl_last_message();
    ASSERT_EQ(vnl_rows_column_count(rows), 2);
    EXPECT_STREQ(vnl_rows_column_name(rows, 0), "Count");
    EXPECT_STREQ(vnl_rows_value(rows, 0, 0), "2");
    EXPECT_EQ(vnl_rows_value(rows, 0, 1), nullptr);
    EXPECT_STREQ(vnl_rows_value(rows, 1, 1), "1.5");
    vnl_rows_free(rows);
    const char* blob[] = {"Samples"};
    EXPECT_EQ(vnl_instance_query_columns(instance, "Tank", blob, 1, nullptr, 0, nullptr, 0, &rows), 1);
    EXPECT_EQ(rows, nullptr);
}

struct Collected {
    std::vector<Values> rows;
    std::vector<std::string> names;
    int stopAfter = -1;
};

int collect(void* context, int count, const char* const* names, const char* const* values) {
    auto* collected = static_cast<Collected*>(context);
    if (collected->names.empty()) {
        for (int i = 0; i < count; ++i) collected->names.push_back(names[i]);
    }
    Values row;
    for (int i = 0; i < count; ++i) row.push_back(values[i] != nullptr ? values[i] : "<null>");
    collected->rows.push_back(row);
    return static_cast<int>(collected->rows.size()) == collected->stopAfter ? 1 : 0;
}

TEST_F(CapiInstance, StreamingReaderHandsOutEveryRowUntilStopped) {
    addTanks({{"a", "1.5", "1"}, {nullptr, "2.5", "2"}, {"c", "3.5", "3"}});
    Collected all;
    vnl_condition some{"Count", ">=", "2"};
    ASSERT_EQ(vnl_instance_for_each(instance, "Tank", &some, 1, "Count", 1, collect, &all), 0) << vnl_last_message();
    EXPECT_EQ(all.names, (Values{"ID", "Label", "Level", "Count"}));
    EXPECT_EQ(all.rows, (std::vector<Values>{{"3", "c", "3.5", "3"}, {"2", "<null>", "2.5", "2"}}));

    Collected first;
    first.stopAfter = 1;
    ASSERT_EQ(vnl_instance_for_each(instance, "Tank", nullptr, 0, nullptr, 0, collect, &first), 0);
    EXPECT_EQ(first.rows.size(), 1u);
    EXPECT_EQ(vnl_instance_for_each(instance, "Tank", nullptr, 0, nullptr, 0, nullptr, nullptr), VNL_E_ARGUMENT);
    EXPECT_EQ(vnl_instance_for_each(instance, "Nope", nullptr, 0, nullptr, 0, collect, &first), 1);
}

// A file name with a character GBK has and one it lacks goes from UTF-8
// straight to the system's name (UTF-16 on Windows): the file made is found
// again under the same name.
TEST_F(CapiInstance, AnInstanceFileNamedOutsideGbkIsMadeAndOpenedByItsName) {
    const char* const name = "station \xE6\xB3\xB5\xF0\x9F\x98\x80.db";
    {
        std::ofstream probe(std::filesystem::u8path("probe \xE6\xB3\xB5\xF0\x9F\x98\x80"));
        if (!probe) GTEST_SKIP() << "this file system cannot hold the name (wine under a locale not installed)";
    }
    vnl_instance* made = nullptr;
    ASSERT_EQ(vnl_instance_create(catalogue, "Plant", 1, name, &made), 0) << vnl_last_message();
    vnl_instance_free(made);
    if (!vnl::test::onTestServer()) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(name)));
    }
    vnl_instance* opened = nullptr;
    ASSERT_EQ(vnl_instance_open(service, name, &opened), 0) << vnl_last_message();
    int version = 0;
    EXPECT_EQ(vnl_instance_version(opened, &version), 0);
    EXPECT_EQ(version, 1);
    vnl_instance_free(opened);
}

// Opening is never making: a path that names no instance is refused and
// leaves no database behind it.
TEST_F(CapiInstance, OpeningAMissingInstanceIsRefused) {
    vnl_instance* opened = nullptr;
    EXPECT_EQ(vnl_instance_open(service, "absent.db", &opened), 1);
    EXPECT_EQ(opened, nullptr);
    EXPECT_NE(std::strstr(vnl_last_message(), "absent.db"), nullptr) << vnl_last_message();
    EXPECT_FALSE(std::filesystem::exists("absent.db"));
}

TEST(CapiHelpers, TextConversionPathMappingAndDisk) {
    // 泵 is B1 C3 in GBK and E6 B3 B5 in UTF-8.
    char buffer[32];
    size_t needed = 0;
    ASSERT_EQ(vnl_text_gbk_to_utf8("\xB1\xC3", buffer, sizeof buffer, &needed), 0);
    EXPECT_STREQ(buffer, "\xE6\xB3\xB5");
    EXPECT_EQ(needed, 4u);
    ASSERT_EQ(vnl_text_utf8_to_gbk("\xE6\xB3\xB5", buffer, sizeof buffer, &needed), 0);
    EXPECT_STREQ(buffer, "\xB1\xC3");
    EXPECT_EQ(vnl_text_gbk_to_utf8("\xB1\xC3", buffer, 3, &needed), 1);
    EXPECT_EQ(needed, 4u);
    EXPECT_EQ(vnl_text_gbk_to_utf8("\xB1\xC3", nullptr, 0, &needed), 1);
    EXPECT_EQ(vnl_text_utf8_to_gbk(nullptr, buffer, sizeof buffer, nullptr), VNL_E_ARGUMENT);

    ASSERT_EQ(vnl_path_native("C:\\tmp\\x", buffer, sizeof buffer, nullptr), 0);
#if defined(_WIN32)
    EXPECT_STREQ(buffer, "C:\\tmp\\x");
    ASSERT_EQ(vnl_path_native("\\\\server\\share\\x", buffer, sizeof buffer, nullptr), 0);
    EXPECT_STREQ(buffer, "\\\\server\\share\\x");
#else
    EXPECT_STREQ(buffer, "/tmp/x");
    // A share has no form here: refused, never a local path.
    EXPECT_EQ(vnl_path_native("\\\\server\\share\\x", buffer, sizeof buffer, nullptr), 1);
    EXPECT_NE(std::strlen(vnl_last_message()), 0u);
#endif

    double freeK = 0;
    ASSERT_EQ(vnl_disk_free_space("C", &freeK), 0);
    EXPECT_GT(freeK, 0);
    EXPECT_EQ(vnl_disk_check("C:\\data\\x.db", 1), 0) << vnl_last_message();
    EXPECT_EQ(vnl_disk_check("C:\\data\\x.db", freeK * 1000 + 1e12), 1);
    EXPECT_NE(std::strlen(vnl_last_message()), 0u);
    EXPECT_EQ(vnl_disk_check("no drive", 1), 1);
}

}  // namespace
