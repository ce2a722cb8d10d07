/* A C99 host of the C interface, run in an empty working folder: the core
 * from catalogue to blob, text outside GBK, NULLs, quotes and hostile
 * condition values, errors and messages, out-of-range access, and handles
 * freed in any order. Standard output is sent to a file for the run and must
 * stay empty: a session of the C interface prints nothing. Prints one line
 * per failed check on standard error and exits 1 when any failed. */

#include <VarnelSpace/vnl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;
static int checks = 0;

#define CHECK(condition) check((condition) != 0, #condition, __LINE__)
#define CHECK_CODE(expected, call) check_code((expected), (call), #call, __LINE__)

static void check(int ok, const char* text, int line) {
    ++checks;
    if (!ok) {
        ++failures;
        fprintf(stderr, "c_host.c:%d: failed: %s (last message: %s)\n", line, text, vnl_last_message());
    }
}

static void check_code(int expected, int got, const char* text, int line) {
    ++checks;
    if (got != expected) {
        ++failures;
        fprintf(stderr, "c_host.c:%d: %s gave %d, expected %d (message: %s)\n", line, text, got, expected,
                vnl_last_message());
    }
}

static int same_text(const char* a, const char* b) { return a != NULL && b != NULL && strcmp(a, b) == 0; }

static int message_has(const char* part) { return strstr(vnl_last_message(), part) != NULL; }

/* U+1F600, a character GBK lacks, in UTF-8. */
#define GRIN "\xF0\x9F\x98\x80"
/* 泵 (in GBK) and 𠀀 (U+20000, outside GBK). */
#define PUMP_HAN "\xE6\xB3\xB5"
#define EXT_B "\xF0\xA0\x80\x80"

#define INSTANCE_PATH "station.db"

enum { KIND_INTEGER = 1, KIND_TEXT = 2, KIND_REAL = 3, KIND_BLOB = 6 };

typedef struct world {
    vnl_service* service;
    vnl_catalogue* catalogue;
    int model_id;
    int pump_id;
    int grin_table_id;
} world;

static int add_column(vnl_catalogue* c, int table_id, const char* name, int kind) {
    vnl_column column;
    int id = 0;
    memset(&column, 0, sizeof column);
    column.struct_size = sizeof column;
    column.table_id = table_id;
    column.name = name;
    column.inner_name = name;
    column.data_type = kind;
    column.max_length = 64;
    column.add_version = 1;
    CHECK_CODE(0, vnl_catalogue_add_column(c, &column, &id));
    CHECK(id > 0);
    return id;
}

static int add_table(vnl_catalogue* c, int model_id, const char* name, int add_version) {
    vnl_table table;
    int id = 0;
    memset(&table, 0, sizeof table);
    table.struct_size = sizeof table;
    table.model_id = model_id;
    table.name = name;
    table.inner_name = name;
    table.add_version = add_version;
    CHECK_CODE(0, vnl_catalogue_add_table(c, &table, &id));
    CHECK(id > 0);
    return id;
}

/* Version 1 of the model "Station😀": Pump (Name text, Flow real, Stages
   integer, Curve blob) and a table named outside GBK with one text column. */
static void build_catalogue(world* w) {
    vnl_model model;
    int version = 0;
    CHECK_CODE(0, vnl_service_create(&w->service));
    CHECK_CODE(0, vnl_catalogue_open(w->service, &w->catalogue));
    memset(&model, 0, sizeof model);
    model.struct_size = sizeof model;
    model.name = "Station" GRIN;
    model.description = "pumps " PUMP_HAN;
    model.type = 1;
    CHECK_CODE(0, vnl_catalogue_add_model(w->catalogue, &model, &w->model_id, &version));
    CHECK(w->model_id > 0);
    CHECK(version == 1);
    w->pump_id = add_table(w->catalogue, w->model_id, "Pump", 1);
    add_column(w->catalogue, w->pump_id, "Name", KIND_TEXT);
    add_column(w->catalogue, w->pump_id, "Flow", KIND_REAL);
    add_column(w->catalogue, w->pump_id, "Stages", KIND_INTEGER);
    add_column(w->catalogue, w->pump_id, "Curve", KIND_BLOB);
    w->grin_table_id = add_table(w->catalogue, w->model_id, "T" GRIN, 1);
    add_column(w->catalogue, w->grin_table_id, "c" GRIN EXT_B, KIND_TEXT);
    CHECK_CODE(0, vnl_catalogue_lock_version(w->catalogue, w->model_id));
}

/* The rows of Pump that match one condition, or -1 when the query failed. */
static int count_where(vnl_instance* instance, const char* column, const char* operation, const char* value) {
    vnl_condition condition;
    vnl_rows* rows = NULL;
    int count;
    condition.column = column;
    condition.operation = operation;
    condition.value = value;
    if (vnl_instance_query(instance, "Pump", &condition, 1, NULL, 0, &rows) != 0) return -1;
    count = vnl_rows_count(rows);
    vnl_rows_free(rows);
    return count;
}

static int add_pump(vnl_instance* instance, const char* name, const char* flow, const char* stages) {
    const char* columns[] = {"Name", "Flow", "Stages"};
    const char* values[3];
    values[0] = name;
    values[1] = flow;
    values[2] = stages;
    return vnl_instance_add_row(instance, "Pump", 3, columns, values);
}

/* Text values, names outside GBK and NULLs go in and come back byte for byte. */
static void test_values_round_trip(vnl_instance* instance) {
    static const char* const names[] = {
        "plain", "O'Brien ''quoted''", GRIN " " PUMP_HAN " " EXT_B, "", "line\nbreak\ttab", "'); DROP TABLE Pump; --",
    };
    const int count = (int)(sizeof names / sizeof names[0]);
    const char* grin_columns[] = {"c" GRIN EXT_B};
    const char* grin_values[] = {GRIN GRIN};
    vnl_rows* rows = NULL;
    int i;

    for (i = 0; i < count; ++i) CHECK_CODE(0, add_pump(instance, names[i], "1.5", "2"));
    CHECK_CODE(0, add_pump(instance, NULL, NULL, NULL));
    CHECK_CODE(0, vnl_instance_add_row(instance, "T" GRIN, 1, grin_columns, grin_values));
    CHECK_CODE(0, vnl_instance_commit(instance));

    CHECK_CODE(0, vnl_instance_query(instance, "Pump", NULL, 0, NULL, 0, &rows));
    CHECK(vnl_rows_count(rows) == count + 1);
    CHECK(vnl_rows_column_count(rows) == 4); /* ID, Name, Flow, Stages: the blob column is left out */
    CHECK(same_text(vnl_rows_column_name(rows, 0), "ID"));
    CHECK(same_text(vnl_rows_column_name(rows, 1), "Name"));
    CHECK(same_text(vnl_rows_column_name(rows, 3), "Stages"));
    for (i = 0; i < count; ++i) {
        CHECK(same_text(vnl_rows_value(rows, i, 1), names[i]));
        CHECK(same_text(vnl_rows_value(rows, i, 2), "1.5"));
        CHECK(same_text(vnl_rows_value(rows, i, 3), "2"));
    }
    /* The NULL row: every value but its ID is a NULL pointer, not "" or "0". */
    CHECK(vnl_rows_value(rows, count, 0) != NULL);
    CHECK(vnl_rows_value(rows, count, 1) == NULL);
    CHECK(vnl_rows_value(rows, count, 2) == NULL);
    CHECK(vnl_rows_value(rows, count, 3) == NULL);
    vnl_rows_free(rows);

    rows = NULL;
    CHECK_CODE(0, vnl_instance_query(instance, "T" GRIN, NULL, 0, NULL, 0, &rows));
    CHECK(vnl_rows_count(rows) == 1);
    CHECK(same_text(vnl_rows_column_name(rows, 1), "c" GRIN EXT_B));
    CHECK(same_text(vnl_rows_value(rows, 0, 1), GRIN GRIN));
    vnl_rows_free(rows);
}

/* Condition values are values: quotes and SQL in them match nothing and
   change nothing; numeric columns compare them as numbers. */
static void test_conditions(vnl_instance* instance) {
    static const struct {
        const char* column;
        const char* operation;
        const char* value;
        int expected;
    } cases[] = {
        {"Name", "=", "O'Brien ''quoted''", 1},
        {"Name", "=", "x' OR '1'='1", 0},
        {"Name", "=", "x\" OR \"1\"=\"1", 0},
        {"Name", "=", "'); DROP TABLE Pump; --", 1},
        {"Name", "like", "%" GRIN "%", 1},
        {"Name", "LIKE", "pl%", 1},
        {"Name", "<>", "plain", 5},
        {"Stages", ">=", "2", 6},
        {"Stages", ">", "10", 0}, /* as a number: '2' > '10' as text */
        {"Stages", "=", "2 OR 1=1", 0},
        {"Flow", "<", "1.75", 6},
        {"ID", "=", "1", 1},
        {"id", "<=", "3", 3},
    };
    const int count = (int)(sizeof cases / sizeof cases[0]);
    static const char* const bad_operations[] = {"==", "; DROP TABLE Pump", "IS", "= 1 OR 1 =", "", "in"};
    vnl_condition both[2];
    vnl_rows* rows = NULL;
    int i;

    for (i = 0; i < count; ++i) {
        const int got = count_where(instance, cases[i].column, cases[i].operation, cases[i].value);
        if (got != cases[i].expected) {
            ++failures;
            fprintf(stderr, "condition %s %s %s: %d rows, expected %d (%s)\n", cases[i].column, cases[i].operation,
                    cases[i].value, got, cases[i].expected, vnl_last_message());
        }
        ++checks;
    }
    for (i = 0; i < (int)(sizeof bad_operations / sizeof bad_operations[0]); ++i) {
        vnl_condition condition;
        condition.column = "Name";
        condition.operation = bad_operations[i];
        condition.value = "plain";
        rows = (vnl_rows*)&rows; /* the out parameter is emptied on failure */
        CHECK_CODE(VNL_E_ARGUMENT, vnl_instance_query(instance, "Pump", &condition, 1, NULL, 0, &rows));
        CHECK(rows == NULL);
    }
    /* Two conditions are joined with AND. */
    both[0].column = "Stages";
    both[0].operation = "=";
    both[0].value = "2";
    both[1].column = "Name";
    both[1].operation = "like";
    both[1].value = "%quoted%";
    CHECK_CODE(0, vnl_instance_query(instance, "Pump", both, 2, NULL, 0, &rows));
    CHECK(vnl_rows_count(rows) == 1);
    vnl_rows_free(rows);

    /* Ordering, and every row still there after the hostile values. */
    CHECK_CODE(0, vnl_instance_query(instance, "Pump", NULL, 0, "ID", 1, &rows));
    CHECK(vnl_rows_count(rows) == 7);
    CHECK(same_text(vnl_rows_value(rows, 0, 0), "7"));
    CHECK(same_text(vnl_rows_value(rows, 6, 0), "1"));
    vnl_rows_free(rows);
}

/* Names the table lacks are refused naming them; nothing is run. */
static void test_unknown_names(vnl_instance* instance) {
    const char* columns[] = {"Name", "Nope"};
    const char* values[] = {"a", "b"};
    const char* blob_column[] = {"Curve"};
    vnl_condition condition;
    vnl_rows* rows = NULL;

    CHECK_CODE(1, vnl_instance_add_row(instance, "Pump", 2, columns, values));
    CHECK(message_has("Nope"));
    CHECK_CODE(1, vnl_instance_add_row(instance, "Pump; DROP TABLE Pump", 1, columns, values));
    CHECK(message_has("Pump; DROP TABLE Pump"));
    CHECK_CODE(1, vnl_instance_add_row(instance, "Pump", 1, blob_column, values));
    CHECK(message_has("Curve"));
    CHECK_CODE(1, vnl_instance_query(instance, "Missing", NULL, 0, NULL, 0, &rows));
    CHECK(rows == NULL);
    CHECK(message_has("Missing"));
    condition.column = "Name\" OR 1=1 --";
    condition.operation = "=";
    condition.value = "x";
    CHECK_CODE(1, vnl_instance_query(instance, "Pump", &condition, 1, NULL, 0, &rows));
    CHECK(message_has("Name\" OR 1=1 --"));
    CHECK_CODE(1, vnl_instance_query(instance, "Pump", NULL, 0, "Flow desc; --", 0, &rows));
    CHECK(count_where(instance, "ID", ">=", "1") == 7);
    /* A refused row queued nothing: the commit has nothing to run. */
    CHECK_CODE(0, vnl_instance_commit(instance));
    CHECK(count_where(instance, "ID", ">=", "1") == 7);
}

/* Out-of-range access answers NULL or 0 and never reads outside the rows. */
static void test_out_of_range(vnl_instance* instance) {
    vnl_rows* rows = NULL;
    CHECK_CODE(0, vnl_instance_query(instance, "Pump", NULL, 0, NULL, 0, &rows));
    CHECK(vnl_rows_value(rows, -1, 0) == NULL);
    CHECK(vnl_rows_value(rows, 7, 0) == NULL);
    CHECK(vnl_rows_value(rows, 0, -1) == NULL);
    CHECK(vnl_rows_value(rows, 0, 4) == NULL);
    CHECK(vnl_rows_value(rows, 2147483647, 2147483647) == NULL);
    CHECK(vnl_rows_column_name(rows, 4) == NULL);
    CHECK(vnl_rows_column_name(rows, -1) == NULL);
    vnl_rows_free(rows);
    CHECK(vnl_rows_count(NULL) == VNL_E_ARGUMENT);
    CHECK(vnl_rows_column_count(NULL) == VNL_E_ARGUMENT);
    CHECK(vnl_rows_value(NULL, 0, 0) == NULL);
    CHECK(vnl_rows_column_name(NULL, 0) == NULL);
    CHECK(vnl_blob_data(NULL) == NULL);
    CHECK(vnl_blob_count(NULL) == 0);
}

static void test_blobs(vnl_instance* instance) {
    const double curve[] = {0.0, 1.5, -2.25, 1e300, -0.0};
    vnl_blob* blob = NULL;
    CHECK_CODE(0, vnl_instance_write_blob(instance, "Pump", "Curve", 1, curve, 5));
    CHECK_CODE(0, vnl_instance_read_blob(instance, "Pump", "Curve", 1, &blob));
    CHECK(vnl_blob_count(blob) == 5);
    CHECK(vnl_blob_data(blob) != NULL && memcmp(vnl_blob_data(blob), curve, sizeof curve) == 0);
    vnl_blob_free(blob);
    /* An empty cell reads as no values. */
    blob = NULL;
    CHECK_CODE(0, vnl_instance_read_blob(instance, "Pump", "Curve", 2, &blob));
    CHECK(blob != NULL && vnl_blob_count(blob) == 0);
    vnl_blob_free(blob);

    CHECK_CODE(1, vnl_instance_write_blob(instance, "Pump", "Name", 1, curve, 5));
    CHECK(message_has("Name"));
    CHECK_CODE(1, vnl_instance_write_blob(instance, "Pump", "Nope", 1, curve, 5));
    CHECK_CODE(VNL_E_ARGUMENT, vnl_instance_write_blob(instance, "Pump", "Curve", 0, curve, 5));
    CHECK_CODE(VNL_E_ARGUMENT, vnl_instance_write_blob(instance, "Pump", "Curve", 4294967297LL, curve, 5));
    CHECK_CODE(VNL_E_ARGUMENT, vnl_instance_write_blob(instance, "Pump", "Curve", 1, NULL, 5));
    /* No row 99: SQLite's "not found". */
    CHECK(vnl_instance_write_blob(instance, "Pump", "Curve", 99, curve, 5) > 1);
    blob = (vnl_blob*)&blob;
    CHECK(vnl_instance_read_blob(instance, "Pump", "Curve", 99, &blob) > 1);
    CHECK(blob == NULL);
}

/* Null handles and arguments, small structs and missing files: -1 or 1, a
   message, nothing made. */
static void test_errors(world* w) {
    vnl_instance* instance = (vnl_instance*)&instance;
    vnl_model model;
    vnl_table table;
    FILE* probe;

    CHECK(vnl_api_version() == ((VNL_API_VERSION_MAJOR << 16) | VNL_API_VERSION_MINOR));
    CHECK_CODE(VNL_E_ARGUMENT, vnl_service_create(NULL));
    CHECK(strlen(vnl_last_message()) > 0);
    CHECK_CODE(VNL_E_ARGUMENT, vnl_catalogue_open(NULL, NULL));
    CHECK_CODE(VNL_E_ARGUMENT, vnl_instance_commit(NULL));
    CHECK_CODE(VNL_E_ARGUMENT, vnl_instance_add_row(NULL, "Pump", 0, NULL, NULL));
    CHECK_CODE(VNL_E_ARGUMENT, vnl_catalogue_add_model(w->catalogue, NULL, NULL, NULL));

    CHECK_CODE(1, vnl_instance_open(w->service, "missing.db", &instance));
    CHECK(instance == NULL);
    CHECK(message_has("missing.db"));
    probe = fopen("missing.db", "rb");
    CHECK(probe == NULL);
    if (probe != NULL) fclose(probe);
    /* A success empties the message. */
    CHECK_CODE(0, vnl_catalogue_lock_version(w->catalogue, w->model_id));
    CHECK(strcmp(vnl_last_message(), "") == 0);

    /* A struct too small for its required fields is refused; one that stops
       after the name defaults the rest. */
    memset(&model, 0, sizeof model);
    model.name = "Short";
    model.struct_size = sizeof(size_t);
    CHECK_CODE(VNL_E_ARGUMENT, vnl_catalogue_add_model(w->catalogue, &model, NULL, NULL));
    model.struct_size = sizeof(size_t) + sizeof(const char*);
    model.type = 77; /* beyond the size given: read as 0 */
    CHECK_CODE(0, vnl_catalogue_add_model(w->catalogue, &model, NULL, NULL));
    memset(&table, 0, sizeof table);
    table.struct_size = sizeof table;
    table.model_id = 999999;
    table.name = "Orphan";
    CHECK_CODE(1, vnl_catalogue_add_table(w->catalogue, &table, NULL));
    CHECK(message_has("999999"));

    /* The library's own refusal, in UTF-8: a next version may only follow
       a locked one. */
    CHECK_CODE(1, vnl_catalogue_add_model(w->catalogue, &model, NULL, NULL));
    CHECK(strlen(vnl_last_message()) > 0);
}

/* Version 2 adds a column to Pump; the upgrade brings the file to it. */
static void test_upgrade(world* w, vnl_instance* instance) {
    vnl_model model;
    int model2 = 0;
    int version = 0;
    vnl_column column;
    vnl_rows* rows = NULL;
    const char* columns[] = {"Name", "Head"};
    const char* values[] = {"after", "3.5"};

    memset(&model, 0, sizeof model);
    model.struct_size = sizeof model;
    model.name = "Station" GRIN;
    model.type = 1;
    CHECK_CODE(0, vnl_catalogue_add_model(w->catalogue, &model, &model2, &version));
    CHECK(version == 2);
    CHECK_CODE(0, vnl_catalogue_link_table(w->catalogue, w->pump_id, model2));
    CHECK_CODE(0, vnl_catalogue_link_table(w->catalogue, w->grin_table_id, model2));
    memset(&column, 0, sizeof column);
    column.struct_size = sizeof column;
    column.table_id = w->pump_id;
    column.name = "Head";
    column.inner_name = "Head";
    column.data_type = KIND_REAL;
    column.add_version = 2;
    CHECK_CODE(0, vnl_catalogue_add_column(w->catalogue, &column, NULL));
    CHECK_CODE(0, vnl_catalogue_lock_version(w->catalogue, model2));

    CHECK_CODE(1, vnl_instance_add_row(instance, "Pump", 2, columns, values));
    CHECK_CODE(0, vnl_instance_upgrade(instance, 2));
    CHECK_CODE(0, vnl_instance_version(instance, &version));
    CHECK(version == 2);
    CHECK_CODE(0, vnl_instance_add_row(instance, "Pump", 2, columns, values));
    CHECK_CODE(0, vnl_instance_commit(instance));
    CHECK_CODE(0, vnl_instance_query(instance, "Pump", NULL, 0, "Head", 1, &rows));
    CHECK(vnl_rows_column_count(rows) == 5);
    CHECK(same_text(vnl_rows_value(rows, 0, 4), "3.5"));
    CHECK(same_text(vnl_rows_value(rows, 0, 1), "after"));
    vnl_rows_free(rows);
}

/* Handles freed in any order: the service first, then the catalogue while
   the instance and its rows are still in use, the rows last. */
static void test_free_order(world* w) {
    vnl_instance* opened = NULL;
    vnl_rows* rows = NULL;
    vnl_blob* blob = NULL;
    int version = 0;

    CHECK_CODE(0, vnl_instance_open(w->service, INSTANCE_PATH, &opened));
    vnl_service_free(w->service);
    w->service = NULL;
    CHECK_CODE(0, vnl_catalogue_lock_version(w->catalogue, w->model_id));
    vnl_catalogue_free(w->catalogue);
    w->catalogue = NULL;
    CHECK_CODE(0, vnl_instance_version(opened, &version));
    CHECK(version == 2);
    CHECK_CODE(0, vnl_instance_query(opened, "T" GRIN, NULL, 0, NULL, 0, &rows));
    CHECK_CODE(0, vnl_instance_read_blob(opened, "Pump", "Curve", 1, &blob));
    vnl_instance_free(opened);
    CHECK(same_text(vnl_rows_value(rows, 0, 1), GRIN GRIN));
    CHECK(vnl_blob_count(blob) == 5);
    vnl_rows_free(rows);
    vnl_blob_free(blob);
    vnl_rows_free(NULL);
    vnl_blob_free(NULL);
    vnl_instance_free(NULL);
    vnl_catalogue_free(NULL);
    vnl_service_free(NULL);
}

/* Standard output holds nothing: the library printed no batch or query. */
static void check_nothing_printed(void) {
    FILE* file;
    long size;
    fflush(stdout);
    file = fopen("stdout.txt", "rb");
    CHECK(file != NULL);
    if (file == NULL) return;
    fseek(file, 0, SEEK_END);
    size = ftell(file);
    fclose(file);
    CHECK(size == 0);
}

int main(void) {
    world w;
    vnl_instance* instance = NULL;

    if (freopen("stdout.txt", "w", stdout) == NULL) {
        fprintf(stderr, "cannot send standard output to stdout.txt\n");
        return 1;
    }
    memset(&w, 0, sizeof w);
    build_catalogue(&w);
    CHECK_CODE(0, vnl_instance_create(w.catalogue, "Station" GRIN, 1, INSTANCE_PATH, &instance));
    if (instance == NULL) {
        fprintf(stderr, "no instance: %s\n", vnl_last_message());
        return 1;
    }
    /* A second file at the same path is refused; the first keeps its data. */
    {
        vnl_instance* again = (vnl_instance*)&again;
        CHECK(vnl_instance_create(w.catalogue, "Station" GRIN, 1, INSTANCE_PATH, &again) != 0);
        CHECK(again == NULL);
    }
    test_values_round_trip(instance);
    test_conditions(instance);
    test_unknown_names(instance);
    test_out_of_range(instance);
    test_blobs(instance);
    test_errors(&w);
    test_upgrade(&w, instance);
    vnl_instance_free(instance);
    test_free_order(&w);
    check_nothing_printed();

    fprintf(stderr, "c_host: %d checks, %d failed\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
