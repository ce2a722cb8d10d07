/* A C host built for the MSVC ABI and linked against the import library
 * VNLService.lib, as a host built with Visual C++ is:
 *     cl /I <prefix>\include msvc_host.c <prefix>\lib\VNLService.lib
 * It makes a catalogue and an instance file, writes and reads rows and a
 * blob cell through the C interface, and checks refusals and NULLs. It exits
 * 1 at the first thing that is not as it should be. */
#include <VarnelSpace/vnl.h>

#include <stdio.h>
#include <string.h>

static int failures = 0;

static void expect(int holds, const char* what) {
    if (!holds) {
        printf("not as expected: %s\n", what);
        ++failures;
    }
}

static int ok(int code, const char* step) {
    if (code != 0) {
        printf("%s: code %d %s\n", step, code, vnl_last_message());
        ++failures;
    }
    return code == 0;
}

static int same(const char* value, const char* wanted) { return value != NULL && strcmp(value, wanted) == 0; }

static void add_column(vnl_catalogue* catalogue, int table_id, const char* name, int data_type) {
    vnl_column column = {sizeof(vnl_column), 0, NULL, NULL, 0, 64, 1};
    int column_id = 0;
    column.table_id = table_id;
    column.name = name;
    column.inner_name = name;
    column.data_type = data_type;
    ok(vnl_catalogue_add_column(catalogue, &column, &column_id), name);
}

static int row_count(vnl_instance* instance, const vnl_condition* condition) {
    vnl_rows* rows = NULL;
    int count = -1;
    if (ok(vnl_instance_query(instance, "Pump", condition, condition ? 1 : 0, NULL, 0, &rows), "query")) {
        count = vnl_rows_count(rows);
    }
    vnl_rows_free(rows);
    return count;
}

int main(void) {
    static const char smiling[] = "\xE5\x8C\x97\xE7\xAB\x99 'north' \xF0\x9F\x98\x80"; /* 北站 'north' U+1F600 */
    const char* columns[2] = {"Name", "Flow"};
    const char* first[2] = {smiling, "12.5"};
    const char* second[2] = {"O'Brien", NULL};
    const double curve[4] = {0.0, 1.5, -2.25, 1e300};
    vnl_condition flowing = {"Flow", ">", "9.5"};
    vnl_condition hostile = {"Name", "=", "x' OR '1'='1"};
    vnl_condition unknown = {"Nope", "=", "1"};
    vnl_service* service = NULL;
    vnl_catalogue* catalogue = NULL;
    vnl_instance* instance = NULL;
    vnl_rows* rows = NULL;
    vnl_blob* blob = NULL;
    vnl_model model = {sizeof(vnl_model), "PumpStation", "", "pumps of one station", 1};
    vnl_table table = {sizeof(vnl_table), 0, "Pump", "Pump", "", 1};
    int model_id = 0, version = 0, table_id = 0;

    printf("== C interface %d.%d, MSVC ABI host\n", vnl_api_version() >> 16, vnl_api_version() & 0xFFFF);
    if (!ok(vnl_service_create(&service), "vnl_service_create") ||
        !ok(vnl_catalogue_open(service, &catalogue), "vnl_catalogue_open") ||
        !ok(vnl_catalogue_add_model(catalogue, &model, &model_id, &version), "vnl_catalogue_add_model")) {
        return 1;
    }
    table.model_id = model_id;
    ok(vnl_catalogue_add_table(catalogue, &table, &table_id), "vnl_catalogue_add_table");
    add_column(catalogue, table_id, "Name", 2);
    add_column(catalogue, table_id, "Flow", 3);
    add_column(catalogue, table_id, "Curve", 6);
    ok(vnl_catalogue_lock_version(catalogue, model_id), "vnl_catalogue_lock_version");
    if (!ok(vnl_instance_create(catalogue, "PumpStation", 1, "pump_station.db", &instance), "vnl_instance_create")) {
        return 1;
    }
    /* The instance keeps the service and its session alive. */
    vnl_service_free(service);
    vnl_catalogue_free(catalogue);

    ok(vnl_instance_add_row(instance, "Pump", 2, columns, first), "vnl_instance_add_row");
    ok(vnl_instance_add_row(instance, "Pump", 2, columns, second), "vnl_instance_add_row");
    ok(vnl_instance_commit(instance), "vnl_instance_commit");

    if (ok(vnl_instance_query(instance, "Pump", NULL, 0, NULL, 0, &rows), "vnl_instance_query")) {
        printf("== %d rows of %d columns\n", vnl_rows_count(rows), vnl_rows_column_count(rows));
        expect(vnl_rows_count(rows) == 2 && vnl_rows_column_count(rows) == 3, "two rows of ID, Name, Flow");
        expect(same(vnl_rows_value(rows, 0, 1), smiling), "text outside GBK read back as written");
        expect(same(vnl_rows_value(rows, 1, 1), "O'Brien") && vnl_rows_value(rows, 1, 2) == NULL,
               "a NULL cell is a null pointer");
        expect(vnl_rows_value(rows, 2, 0) == NULL && vnl_rows_column_name(rows, 3) == NULL, "out of range is NULL");
    }
    vnl_rows_free(rows);
    expect(row_count(instance, &flowing) == 1, "a numeric comparison of a text value");
    expect(row_count(instance, &hostile) == 0, "a hostile value is a value");
    expect(vnl_instance_query(instance, "Pump", &unknown, 1, NULL, 0, &rows) == 1 && rows == NULL &&
               strstr(vnl_last_message(), "Nope") != NULL,
           "an unknown column is refused with 1 and named");

    ok(vnl_instance_write_blob(instance, "Pump", "Curve", 1, curve, 4), "vnl_instance_write_blob");
    if (ok(vnl_instance_read_blob(instance, "Pump", "Curve", 1, &blob), "vnl_instance_read_blob")) {
        expect(vnl_blob_count(blob) == 4 && vnl_blob_data(blob)[3] == 1e300, "the blob cell read back");
    }
    vnl_blob_free(blob);
    vnl_instance_free(instance);
    vnl_service_free(NULL);

    if (failures != 0) return 1;
    printf("MSVC ABI host: all steps as expected\n");
    return 0;
}
