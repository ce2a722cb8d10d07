// The C interface with inputs of any bytes: row values and condition values,
// table, column and operation names, NULLs and struct sizes. Nothing
// crashes, each refusal is the one the rules give, a text value read back is
// the value written byte for byte (NULL as NULL), nothing outside the named
// table changes, and a list entry is never written past the host's struct_size.

#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "VarnelSpace/vnl.h"

using vnl::fuzz::fail;

namespace {

vnl_service* g_service = nullptr;
vnl_catalogue* g_catalogue = nullptr;
vnl_instance* g_instance = nullptr;
int g_modelId = 0;

struct Column {
    const char* name;
    bool text;  // a text column, read back byte for byte
    bool blob;
};
const Column kColumns[] = {
    {"t1", true, false}, {"t2", true, false}, {"i1", false, false}, {"r1", false, false}, {"b1", false, true}};
constexpr int kColumnCount = 5;
constexpr int kMaxRows = 3;

// Names a write or query may be given: the table's own and ones it lacks.
const char* const kOtherNames[] = {"ID", "id", "Name", "t1 ", "T1", "t1;--", "\"t1\"", "", "x\xF0\x9F\x98\x80"};
const char* const kOperations[] = {"=",    "!=", "<>", "<",  "<=",         ">", ">=", "like",
                                   "LIKE", "==", "IS", "in", "= 1 OR 1 =", "",  ";",  "glob"};

bool isKnownColumn(const std::string& name) {
    if (name == "ID" || name == "id" || name == "Id" || name == "iD") return true;
    for (const Column& column : kColumns) {
        if (name == column.name) return true;
    }
    return false;
}

bool isComparison(const std::string& operation) {
    static const char* const kAllowed[] = {"=", "!=", "<>", "<", "<=", ">", ">="};
    for (const char* allowed : kAllowed) {
        if (operation == allowed) return true;
    }
    if (operation.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(operation[i])) != "like"[i]) return false;
    }
    return true;
}

void check(int got, int expected, const std::string& what) {
    if (got != expected) {
        fail(what + ": code " + std::to_string(got) + ", expected " + std::to_string(expected) + " (" +
             vnl_last_message() + ")");
    }
}

int addColumn(int table, const char* name, int kind) {
    vnl_column column{sizeof(vnl_column), table, name, name, kind, 64, 1};
    int id = 0;
    check(vnl_catalogue_add_column(g_catalogue, &column, &id), 0, "add column");
    return id;
}

void setUp() {
    check(vnl_service_create(&g_service), 0, "service");
    check(vnl_catalogue_open(g_service, &g_catalogue), 0, "catalogue");
    vnl_model model{sizeof(vnl_model), "Fuzz", nullptr, nullptr, 1};
    check(vnl_catalogue_add_model(g_catalogue, &model, &g_modelId, nullptr), 0, "model");
    vnl_table scratch{sizeof(vnl_table), g_modelId, "Scratch", "Scratch", nullptr, 1};
    vnl_table keep{sizeof(vnl_table), g_modelId, "Keep", "Keep", nullptr, 1};
    int scratchId = 0;
    int keepId = 0;
    check(vnl_catalogue_add_table(g_catalogue, &scratch, &scratchId), 0, "table");
    check(vnl_catalogue_add_table(g_catalogue, &keep, &keepId), 0, "table");
    const int kinds[] = {2, 2, 1, 3, 6};
    for (int c = 0; c < kColumnCount; ++c) addColumn(scratchId, kColumns[c].name, kinds[c]);
    addColumn(keepId, "Name", 2);
    check(vnl_catalogue_lock_version(g_catalogue, g_modelId), 0, "lock");
    check(vnl_instance_create(g_catalogue, "Fuzz", 1, "fuzz.db", &g_instance), 0, "instance");
    const char* keepColumns[] = {"Name"};
    const char* keepValues[] = {"kept"};
    check(vnl_instance_add_row(g_instance, "Keep", 1, keepColumns, keepValues), 0, "keep row");
    const char* firstColumns[] = {"t1", "i1"};
    const char* firstValues[] = {"first", "1"};
    check(vnl_instance_add_row(g_instance, "Scratch", 2, firstColumns, firstValues), 0, "first row");
    check(vnl_instance_commit(g_instance), 0, "commit");
}

// Every value of a table, rows in ID order, NULL as "<null>", as one text.
std::string contents(const char* table) {
    vnl_rows* rows = nullptr;
    check(vnl_instance_query(g_instance, table, nullptr, 0, nullptr, 0, &rows), 0, "read table");
    std::string all;
    for (int r = 0; r < vnl_rows_count(rows); ++r) {
        for (int c = 0; c < vnl_rows_column_count(rows); ++c) {
            const char* value = vnl_rows_value(rows, r, c);
            all += value != nullptr ? "[" + std::string(value) + "]" : "<null>";
        }
        all += "\n";
    }
    vnl_rows_free(rows);
    return all;
}

// A text of the input that may be NULL (held as a flag beside it).
struct MaybeText {
    bool null = false;
    std::string text;
    const char* get() const { return null ? nullptr : text.c_str(); }
};

MaybeText maybeText(vnl::fuzz::Input& input, size_t maxLength) {
    MaybeText value;
    value.null = input.byte() % 5 == 0;
    // A C string ends at its first NUL.
    const std::string raw = input.text(maxLength);
    value.text = raw.substr(0, raw.find('\0'));
    return value;
}

std::string name(vnl::fuzz::Input& input) {
    const uint8_t pick = input.byte();
    if (pick < 200) return kColumns[pick % kColumnCount].name;
    if (pick < 240) return kOtherNames[pick % (sizeof kOtherNames / sizeof kOtherNames[0])];
    const std::string raw = input.text(12);
    return raw.substr(0, raw.find('\0'));
}

std::string operation(vnl::fuzz::Input& input) {
    const uint8_t pick = input.byte();
    if (pick < 230) return kOperations[pick % (sizeof kOperations / sizeof kOperations[0])];
    const std::string raw = input.text(6);
    return raw.substr(0, raw.find('\0'));
}

struct WrittenRow {
    std::vector<std::string> columns;
    std::vector<MaybeText> values;
};

// Queues one row of the input's choosing; returns whether it was accepted,
// having checked that a refusal is the one the rules give.
bool addRow(vnl::fuzz::Input& input, WrittenRow& row) {
    const int count = 1 + input.byte() % kColumnCount;
    int expected = 0;
    for (int i = 0; i < count; ++i) {
        row.columns.push_back(name(input));
        row.values.push_back(maybeText(input, 40));
    }
    for (int i = 0; i < count && expected == 0; ++i) {
        const std::string& column = row.columns[static_cast<size_t>(i)];
        if (!isKnownColumn(column)) {
            expected = 1;
        } else if (column == "b1") {
            expected = 1;
        } else {
            for (int k = 0; k < i; ++k) {
                const std::string& before = row.columns[static_cast<size_t>(k)];
                const bool bothId = isKnownColumn(before) && before.size() == 2 && column.size() == 2 &&
                                    std::tolower(static_cast<unsigned char>(before[0])) == 'i' &&
                                    std::tolower(static_cast<unsigned char>(column[0])) == 'i' &&
                                    std::tolower(static_cast<unsigned char>(before[1])) == 'd' &&
                                    std::tolower(static_cast<unsigned char>(column[1])) == 'd';
                if (before == column || bothId) expected = VNL_E_ARGUMENT;
            }
        }
    }
    // A row that names ID takes a row id of its own choosing: left out, so
    // that the rows read back are the rows written.
    for (const std::string& column : row.columns) {
        if (column.size() == 2 && std::tolower(static_cast<unsigned char>(column[0])) == 'i' &&
            std::tolower(static_cast<unsigned char>(column[1])) == 'd' && expected == 0) {
            return false;
        }
    }
    std::vector<const char*> columns;
    std::vector<const char*> values;
    for (int i = 0; i < count; ++i) {
        columns.push_back(row.columns[static_cast<size_t>(i)].c_str());
        values.push_back(row.values[static_cast<size_t>(i)].get());
    }
    check(vnl_instance_add_row(g_instance, "Scratch", count, columns.data(), values.data()), expected, "add row");
    return expected == 0;
}

// The written rows read back: every text column as written, a NULL as NULL.
void checkReadBack(const std::vector<WrittenRow>& written) {
    vnl_condition added{"ID", ">", "1"};
    vnl_rows* rows = nullptr;
    check(vnl_instance_query(g_instance, "Scratch", &added, 1, nullptr, 0, &rows), 0, "read back");
    if (vnl_rows_count(rows) != static_cast<int>(written.size())) fail("another number of rows came back");
    for (size_t r = 0; r < written.size(); ++r) {
        const WrittenRow& row = written[r];
        for (size_t i = 0; i < row.columns.size(); ++i) {
            int at = -1;
            for (int c = 0; c < vnl_rows_column_count(rows); ++c) {
                if (row.columns[i] == vnl_rows_column_name(rows, c)) at = c;
            }
            if (at < 0) fail("a written column is not read back: " + row.columns[i]);
            const char* value = vnl_rows_value(rows, static_cast<int>(r), at);
            const MaybeText& expected = row.values[i];
            if (expected.null) {
                if (value != nullptr) fail("NULL came back as [" + std::string(value) + "]");
            } else if (row.columns[i][0] == 't') {
                if (value == nullptr || expected.text != value) fail("text came back changed: [" + expected.text + "]");
            }
        }
    }
    vnl_rows_free(rows);
}

// A query with conditions of the input's choosing: refused exactly as the
// rules say, never failing otherwise.
void fuzzedQuery(vnl::fuzz::Input& input) {
    const int count = input.byte() % 3;
    std::vector<std::string> columns, operations;
    std::vector<MaybeText> values;
    int expected = 0;
    for (int i = 0; i < count; ++i) {
        columns.push_back(name(input));
        operations.push_back(operation(input));
        values.push_back(maybeText(input, 30));
    }
    for (int i = 0; i < count && expected == 0; ++i) {
        if (!isComparison(operations[static_cast<size_t>(i)]) || values[static_cast<size_t>(i)].null) {
            expected = VNL_E_ARGUMENT;
        } else if (!isKnownColumn(columns[static_cast<size_t>(i)])) {
            expected = 1;
        }
    }
    std::vector<vnl_condition> conditions;
    for (int i = 0; i < count; ++i) {
        conditions.push_back({columns[static_cast<size_t>(i)].c_str(), operations[static_cast<size_t>(i)].c_str(),
                              values[static_cast<size_t>(i)].get()});
    }
    vnl_rows* rows = nullptr;
    const std::string order = name(input);
    // A blob column may order and filter the rows; it is only never read as text.
    if (expected == 0 && !isKnownColumn(order)) expected = 1;
    std::string described = "query ordered by [" + order + "]";
    for (int i = 0; i < count; ++i) {
        described += " [" + columns[static_cast<size_t>(i)] + "] [" + operations[static_cast<size_t>(i)] + "]";
    }
    check(vnl_instance_query(g_instance, "Scratch", conditions.data(), count, order.c_str(), input.byte() % 2, &rows),
          expected, described);
    if ((rows != nullptr) != (expected == 0)) fail("rows handed out on a refusal, or none on success");
    vnl_rows_free(rows);

    // The same conditions delete from Scratch only, past the first row.
    if (expected == 0) {
        conditions.push_back({"ID", ">", "1"});
        check(vnl_instance_delete_rows(g_instance, "Scratch", conditions.data(), count + 1), 0, "delete");
        check(vnl_instance_commit(g_instance), 0, "commit delete");
    }
}

// A list entry written with a struct_size of the input's choosing: nothing
// past that size changes.
void fuzzedStructSize(vnl::fuzz::Input& input) {
    vnl_list* models = nullptr;
    check(vnl_catalogue_list_models(g_catalogue, &models), 0, "list models");
    unsigned char buffer[sizeof(vnl_model_info) + 32];
    std::memset(buffer, 0xA5, sizeof buffer);
    const size_t size = input.byte() % (sizeof(vnl_model_info) + 24);
    std::memcpy(buffer, &size, sizeof size);
    const int code = vnl_list_model(models, 0, reinterpret_cast<vnl_model_info*>(buffer));
    const size_t firstFieldEnd = offsetof(vnl_model_info, id) + sizeof(int);
    check(code, size < firstFieldEnd ? VNL_E_ARGUMENT : 0, "list entry");
    const size_t written = code == 0 ? (size < sizeof(vnl_model_info) ? size : sizeof(vnl_model_info)) : sizeof size;
    for (size_t i = written; i < sizeof buffer; ++i) {
        if (buffer[i] != 0xA5) fail("a list entry was written past its struct_size " + std::to_string(size));
    }
    vnl_list_free(models);

    // A model struct cut anywhere: refused below the name, else read that far.
    vnl_model model{static_cast<size_t>(input.byte() % (sizeof(vnl_model) + 8)), "Fuzz", "d", "e", 1};
    const size_t required = offsetof(vnl_model, name) + sizeof(const char*);
    // Version 1 is locked: an update that gets past the size check is refused by the library.
    check(vnl_catalogue_update_model(g_catalogue, g_modelId, &model), model.struct_size < required ? VNL_E_ARGUMENT : 1,
          "update model");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vnl::fuzz::setUpProcess();
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vnl::fuzz::startInput();
    vnl::fuzz::Input input(data, size);
    static const std::string keep = contents("Keep");
    static const std::string first = [] {
        vnl_condition one{"ID", "=", "1"};
        vnl_rows* rows = nullptr;
        check(vnl_instance_query(g_instance, "Scratch", &one, 1, nullptr, 0, &rows), 0, "first row");
        std::string text = vnl_rows_value(rows, 0, 1);
        vnl_rows_free(rows);
        return text;
    }();

    std::vector<WrittenRow> written;
    const int rowCount = 1 + input.byte() % kMaxRows;
    for (int r = 0; r < rowCount; ++r) {
        WrittenRow row;
        if (addRow(input, row)) written.push_back(row);
    }
    check(vnl_instance_commit(g_instance), 0, "commit rows");
    checkReadBack(written);
    fuzzedQuery(input);
    fuzzedStructSize(input);

    vnl_condition added{"ID", ">", "1"};
    check(vnl_instance_delete_rows(g_instance, "Scratch", &added, 1), 0, "clean up");
    check(vnl_instance_commit(g_instance), 0, "commit clean up");
    if (contents("Keep") != keep) fail("another table changed");
    vnl_condition one{"ID", "=", "1"};
    vnl_rows* rows = nullptr;
    check(vnl_instance_query(g_instance, "Scratch", &one, 1, nullptr, 0, &rows), 0, "first row");
    if (vnl_rows_count(rows) != 1 || first != vnl_rows_value(rows, 0, 1)) fail("the first row changed");
    vnl_rows_free(rows);
    return 0;
}
