#pragma once

// A catalogue and an instance made through the C interface, for the tests
// of its surface beyond the core: model Plant version 1 with the table Tank
// (Label text, Level real, Count integer, Samples blob), locked, and the
// instance file plant.db made from it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VarnelSpace/vnl.h"

namespace vnl::test {

struct ListFree {
    void operator()(vnl_list* list) const { vnl_list_free(list); }
};
using List = std::unique_ptr<vnl_list, ListFree>;

class CapiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(vnl_service_create(&service), 0);
        ASSERT_EQ(vnl_catalogue_open(service, &catalogue), 0) << vnl_last_message();
        vnl_model model{sizeof(vnl_model), "Plant", "The plant", "tanks", 1};
        ASSERT_EQ(vnl_catalogue_add_model(catalogue, &model, &modelId, nullptr), 0) << vnl_last_message();
        tankId = addTable(modelId, "Tank", 1);
        addColumn(tankId, "Label", 2, 1);
        addColumn(tankId, "Level", 3, 1);
        addColumn(tankId, "Count", 1, 1);
        addColumn(tankId, "Samples", 6, 1);
        ASSERT_EQ(vnl_catalogue_lock_version(catalogue, modelId), 0) << vnl_last_message();
        ASSERT_EQ(vnl_instance_create(catalogue, "Plant", 1, "plant.db", &instance), 0) << vnl_last_message();
    }

    void TearDown() override {
        vnl_instance_free(instance);
        vnl_catalogue_free(catalogue);
        vnl_service_free(service);
    }

    int addTable(int model, const char* name, int addVersion) {
        vnl_table table{sizeof(vnl_table), model, name, name, nullptr, addVersion};
        int id = 0;
        EXPECT_EQ(vnl_catalogue_add_table(catalogue, &table, &id), 0) << vnl_last_message();
        return id;
    }

    int addColumn(int table, const char* name, int kind, int addVersion) {
        vnl_column column{sizeof(vnl_column), table, name, name, kind, 64, addVersion};
        int id = 0;
        EXPECT_EQ(vnl_catalogue_add_column(catalogue, &column, &id), 0) << vnl_last_message();
        return id;
    }

    // Queues and commits rows of Tank: {Label, Level, Count}, NULL for SQL NULL.
    void addTanks(const std::vector<std::vector<const char*>>& rows) {
        const char* columns[] = {"Label", "Level", "Count"};
        for (const auto& row : rows) {
            ASSERT_EQ(vnl_instance_add_row(instance, "Tank", 3, columns, row.data()), 0) << vnl_last_message();
        }
        ASSERT_EQ(vnl_instance_commit(instance), 0) << vnl_last_message();
    }

    // Column column of every row of Tank, in ID order ("<null>" for NULL).
    std::vector<std::string> tankColumn(int column) {
        vnl_rows* rows = nullptr;
        std::vector<std::string> values;
        EXPECT_EQ(vnl_instance_query(instance, "Tank", nullptr, 0, nullptr, 0, &rows), 0) << vnl_last_message();
        for (int r = 0; r < vnl_rows_count(rows); ++r) {
            const char* value = vnl_rows_value(rows, r, column);
            values.push_back(value != nullptr ? value : "<null>");
        }
        vnl_rows_free(rows);
        return values;
    }

    vnl_service* service = nullptr;
    vnl_catalogue* catalogue = nullptr;
    vnl_instance* instance = nullptr;
    int modelId = 0;
    int tankId = 0;
};

}  // namespace vnl::test
