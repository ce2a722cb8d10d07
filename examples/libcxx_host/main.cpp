// A C++ host built with clang++ and libc++ against a library built with GCC
// and libstdc++: nothing of either standard library crosses, only the C
// interface. Handles live in unique_ptrs, results become exceptions on this
// side of the boundary, text is std::string in UTF-8 and NULL is nullopt.
#include <VarnelSpace/vnl.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _LIBCPP_VERSION
#error "this host proves the C interface from libc++: build it with -stdlib=libc++"
#endif

namespace {

struct Failure : std::runtime_error {
    int code;
    Failure(int c, const std::string& message)
        : std::runtime_error(message + " (code " + std::to_string(c) + ")"), code(c) {}
};

void check(int code) {
    if (code != 0) throw Failure(code, vnl_last_message());
}

void expect(bool holds, const char* what) {
    if (!holds) throw std::logic_error(std::string("not as expected: ") + what);
}

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* handle) const { Free(handle); }
};
using Service = std::unique_ptr<vnl_service, Deleter<vnl_service, vnl_service_free>>;
using Catalogue = std::unique_ptr<vnl_catalogue, Deleter<vnl_catalogue, vnl_catalogue_free>>;
using Instance = std::unique_ptr<vnl_instance, Deleter<vnl_instance, vnl_instance_free>>;
using Rows = std::unique_ptr<vnl_rows, Deleter<vnl_rows, vnl_rows_free>>;
using Blob = std::unique_ptr<vnl_blob, Deleter<vnl_blob, vnl_blob_free>>;

using Cell = std::optional<std::string>;
using Table = std::vector<std::vector<Cell>>;

int addColumn(vnl_catalogue* catalogue, int tableId, const char* name, int dataType) {
    vnl_column column{sizeof column, tableId, name, name, dataType, 64, 1};
    int id = 0;
    check(vnl_catalogue_add_column(catalogue, &column, &id));
    return id;
}

void addRow(vnl_instance* instance, const char* table, const std::vector<const char*>& columns,
            const std::vector<Cell>& values) {
    std::vector<const char*> cells;
    for (const Cell& value : values) cells.push_back(value ? value->c_str() : nullptr);
    check(vnl_instance_add_row(instance, table, static_cast<int>(columns.size()), columns.data(), cells.data()));
}

// The rows of a query, the column names first.
Table query(vnl_instance* instance, const char* table, const std::vector<vnl_condition>& conditions) {
    vnl_rows* made = nullptr;
    check(
        vnl_instance_query(instance, table, conditions.data(), static_cast<int>(conditions.size()), nullptr, 0, &made));
    Rows rows(made);
    Table result(1);
    for (int c = 0; c < vnl_rows_column_count(rows.get()); ++c)
        result[0].emplace_back(vnl_rows_column_name(rows.get(), c));
    for (int r = 0; r < vnl_rows_count(rows.get()); ++r) {
        result.emplace_back();
        for (int c = 0; c < vnl_rows_column_count(rows.get()); ++c) {
            const char* value = vnl_rows_value(rows.get(), r, c);
            result.back().push_back(value ? Cell(value) : std::nullopt);
        }
    }
    expect(vnl_rows_value(rows.get(), vnl_rows_count(rows.get()), 0) == nullptr, "a row out of range reads as NULL");
    return result;
}

int refusal(const std::vector<vnl_condition>& conditions, vnl_instance* instance) {
    try {
        query(instance, "Pump", conditions);
    } catch (const Failure& refused) {
        std::printf("   refused: %s\n", refused.what());
        return refused.code;
    }
    return 0;
}

void run() {
    std::printf("== C interface %d.%d, host on libc++ %d\n", vnl_api_version() >> 16, vnl_api_version() & 0xFFFF,
                _LIBCPP_VERSION);
    expect(vnl_api_version() >> 16 == VNL_API_VERSION_MAJOR, "the header's major version");

    vnl_service* madeService = nullptr;
    check(vnl_service_create(&madeService));
    Service service(madeService);
    vnl_catalogue* madeCatalogue = nullptr;
    check(vnl_catalogue_open(service.get(), &madeCatalogue));
    Catalogue catalogue(madeCatalogue);

    vnl_model model{sizeof model, "PumpStation", "泵站", "pumps of one station", 1};
    int modelId = 0, version = 0;
    check(vnl_catalogue_add_model(catalogue.get(), &model, &modelId, &version));
    vnl_table pump{sizeof pump, modelId, "Pump", "Pump", "", 1};
    int pumpId = 0;
    check(vnl_catalogue_add_table(catalogue.get(), &pump, &pumpId));
    addColumn(catalogue.get(), pumpId, "Name", 2);
    addColumn(catalogue.get(), pumpId, "Flow", 3);
    addColumn(catalogue.get(), pumpId, "Curve", 6);
    check(vnl_catalogue_lock_version(catalogue.get(), modelId));
    std::printf("== model PumpStation version %d, table Pump id %d\n", version, pumpId);

    vnl_instance* madeInstance = nullptr;
    check(vnl_instance_create(catalogue.get(), "PumpStation", 1, "pump_station.db", &madeInstance));
    Instance instance(madeInstance);
    // The instance keeps the service and its session alive.
    catalogue.reset();
    service.reset();

    const std::string smiling = "北站 'north' \xF0\x9F\x98\x80";
    addRow(instance.get(), "Pump", {"Name", "Flow"}, {smiling, std::string("12.5")});
    addRow(instance.get(), "Pump", {"Name", "Flow"}, {std::string("O'Brien"), std::nullopt});
    check(vnl_instance_commit(instance.get()));

    Table rows = query(instance.get(), "Pump", {});
    std::printf("== %zu rows\n", rows.size() - 1);
    expect(rows.size() == 3 && rows[0].size() == 3, "two rows of ID, Name, Flow");
    expect(rows[1][1] == smiling && rows[1][2] == "12.5", "text outside GBK and a number read back");
    expect(rows[2][1] == "O'Brien" && !rows[2][2], "NULL comes back as a null pointer");
    expect(query(instance.get(), "Pump", {{"Flow", ">", "9.5"}}).size() == 2, "a numeric comparison of a text value");
    expect(query(instance.get(), "Pump", {{"Name", "=", "x' OR '1'='1"}}).size() == 1, "a hostile value is a value");
    expect(refusal({{"Nope", "=", "1"}}, instance.get()) == 1, "an unknown column is refused with 1");
    expect(refusal({{"Name", "; --", "1"}}, instance.get()) == VNL_E_ARGUMENT, "an unknown operation gives -1");

    const std::vector<double> curve = {0.0, 1.5, -2.25, 1e300};
    check(vnl_instance_write_blob(instance.get(), "Pump", "Curve", 1, curve.data(), curve.size()));
    vnl_blob* madeBlob = nullptr;
    check(vnl_instance_read_blob(instance.get(), "Pump", "Curve", 1, &madeBlob));
    Blob blob(madeBlob);
    std::vector<double> back(vnl_blob_data(blob.get()), vnl_blob_data(blob.get()) + vnl_blob_count(blob.get()));
    expect(back == curve, "the blob cell read back");
}

}  // namespace

int main() {
    try {
        run();
    } catch (const std::exception& failure) {
        std::printf("FAILED: %s\n", failure.what());
        return 1;
    }
    std::printf("libc++ host: all steps as expected\n");
    return 0;
}
