// Row writes of random values of every kind, queued and committed into a
// scratch table: every text value comes back exactly as its UTF-8
// conversion, every numeric value is stored as the same number or as the
// one text value handed in, and no other table or row ever changes.

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "VarnelSpace/VarnelSpace.h"

using namespace VarnelSpace;
using vnl::fuzz::fail;

namespace {

struct Column {
    const char* name;
    int kind;  // the kind the table builder made the column with
};
// Two text columns, two numeric ones, a blob column and one written with
// kind codes the row writes treat as raw (declared as a blob: no affinity).
const Column kColumns[] = {{"t1", 2}, {"t2", 2}, {"i1", 1}, {"r1", 3}, {"b1", 6}, {"o1", 6}};
constexpr int kColumnCount = 6;
constexpr int kMaxRows = 4;

VNLService* g_service = nullptr;
VNLSession* g_session = nullptr;

struct Query {
    ResultMsg result;
    std::vector<std::vector<std::string>> text;
    std::vector<std::vector<double>> numbers;
};

Query query(const std::string& sql, int columns) {
    Query out;
    StatementI* statement = nullptr;
    g_session->connection()->createStatement(&statement);
    if (statement == nullptr) fail("no statement");
    statement->setSql(sql);
    ResultSetI* rows = nullptr;
    out.result = statement->executeQuery(&rows);
    while (rows != nullptr && rows->next()) {
        out.text.emplace_back();
        out.numbers.emplace_back();
        for (int c = 1; c <= columns; ++c) {
            out.text.back().push_back(rows->getString(c));
            out.numbers.back().push_back(rows->getDouble(c));
        }
    }
    statement->closeResultSet(&rows);
    g_session->connection()->releaseStatement(statement);
    if (out.result.code != 0) fail("query failed: " + sql + ": " + out.result.message);
    return out;
}

ResultMsg commit() { return g_session->commit(); }

// Everything outside the new rows: the other table and the first row.
std::string untouched() {
    Query keep = query("select group_concat(quote(ID) || quote(Name), ',') from Keep", 1);
    Query first = query(
        "select quote(t1) || quote(t2) || quote(i1) || quote(r1) || quote(b1) || quote(o1) "
        "from Scratch where ID = 1",
        1);
    Query count = query("select count(*) from Scratch", 1);
    return keep.text.at(0).at(0) + "|" + first.text.at(0).at(0) + "|" + count.text.at(0).at(0);
}

void setUpFiles() {
    g_service = new VNLService();
    g_service->createSession("rows.db", g_session);
    if (g_session == nullptr) fail("no session");
    InstanceDataManager builder(g_session, 0);
    MTable scratch;
    scratch.innerName = "Scratch";
    std::list<MNormalColumn> columns;
    for (const Column& c : kColumns) {
        MNormalColumn& column = columns.emplace_back();
        column.innerName = c.name;
        column.DataType = c.kind;
        column.MaxLength = 64;
        column.NumPresision = 4;
    }
    if (builder.addMTableInstance(scratch, columns).code != 0) fail("cannot make Scratch");
    MTable keep;
    keep.innerName = "Keep";
    MNormalColumn name;
    name.innerName = "Name";
    name.DataType = 2;
    name.MaxLength = 20;
    if (builder.addMTableInstance(keep, {name}).code != 0) fail("cannot make Keep");
    g_session->addSqlStr(
        "insert into Keep(Name) values('a'), ('b');"
        "insert into Scratch(t1, t2, i1, r1, b1, o1) values('first', NULL, 1, 2.5, x'00', 'o');");
    if (commit().code != 0) fail("cannot fill the tables");
}

std::string trimmedSpaces(std::string text) {
    StringHelper::TrimLeftSpace(text);
    StringHelper::TrimRightSpace(text);
    return text;
}

// Without the white space of SQL's own tokenizer (not the vertical tab) at both ends.
std::string trimmedSqlSpace(const std::string& text) {
    const char* const kSqlSpace = " \t\n\f\r";
    const size_t begin = text.find_first_not_of(kSqlSpace);
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(kSqlSpace) - begin + 1);
}

std::string trimmedWhiteSpace(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

bool isNullWord(const std::string& text) {
    return text.size() == 4 && std::toupper(text[0]) == 'N' && std::toupper(text[1]) == 'U' &&
           std::toupper(text[2]) == 'L' && std::toupper(text[3]) == 'L';
}

bool sameNumber(double stored, const std::string& value) {
    const std::string number = trimmedWhiteSpace(value);
    if (number.empty()) return false;
    char* end = nullptr;
    const double parsed = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size()) return false;
    if (std::isinf(parsed) || std::isinf(stored)) return parsed == stored;
    return std::fabs(parsed - stored) <= 1e-15 * std::fabs(parsed);
}

// Whether an insert writes the value as NULL. A numeric kind (1, 3) trims
// spaces only and writes a blank value as NULL; every other kind trims all
// white space and writes a blank value as an empty text.
bool insertsNull(int kind, const std::string& value) {
    if (kind == 1 || kind == 3) {
        const std::string trimmed = trimmedSpaces(value);
        return trimmed.empty() || isNullWord(trimmed);
    }
    return isNullWord(trimmedSqlSpace(value));
}

// A value written with a numeric or raw kind.
void checkNumeric(int kind, const std::string& type, const std::string& text, double number, const std::string& value) {
    if (type == "null") {
        if (!insertsNull(kind, value)) fail("stored as NULL: [" + value + "]");
    } else if (insertsNull(kind, value)) {
        fail("stored as " + type + ", not NULL: [" + value + "]");
    } else if (type == "integer" || type == "real") {
        if (!sameNumber(number, value)) fail("stored as another number: [" + value + "] -> " + text);
    } else if (type == "text") {
        if (text != value) fail("stored as another text: [" + value + "] -> [" + text + "]");
    } else {
        fail("stored as " + type + ": [" + value + "]");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vnl::fuzz::setUpProcess();
    setUpFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vnl::fuzz::startInput();
    vnl::fuzz::Input input(data, size);
    const std::string before = untouched();

    InstanceDataManager writer(g_session, 0);
    std::vector<ITableData> rows;
    bool holdsNul = false;
    const int rowCount = 1 + input.byte() % kMaxRows;
    for (int r = 0; r < rowCount; ++r) {
        ITableData& row = rows.emplace_back();
        row.tableName = "Scratch";
        // A subset of the columns, in an order of the input's choosing.
        std::vector<int> order{0, 1, 2, 3, 4, 5};
        for (int i = kColumnCount - 1; i > 0; --i) std::swap(order[i], order[input.byte() % (i + 1)]);
        row.columnCount = 1 + input.byte() % kColumnCount;
        for (int i = 0; i < row.columnCount; ++i) {
            const Column& column = kColumns[order[i]];
            row.columnNames[i] = column.name;
            const uint8_t kindByte = input.byte();
            if (column.kind == 1 || column.kind == 3) {
                row.columnTypes[i] = kindByte % 2 ? 1 : 3;
            } else if (std::string(column.name) == "o1") {
                const int raw = static_cast<int8_t>(kindByte);
                row.columnTypes[i] = raw == 1 || raw == 2 || raw == 3 ? 6 : raw;
            } else {
                row.columnTypes[i] = column.kind;
            }
            row.columnValues[i] = input.text(40);
            if (row.columnValues[i].find('\0') != std::string::npos) holdsNul = true;
        }
        writer.addITableData(row, r == rowCount - 1 ? input.byte() % 2 : 0);
    }
    const ResultMsg committed = commit();

    if (holdsNul) {
        // SQL text cannot carry a NUL byte: the batch is refused whole.
        if (committed.code == 0) fail("a batch with a NUL byte was committed");
        if (untouched() != before) fail("a refused batch changed the file");
        return 0;
    }
    if (committed.code != 0) fail("commit failed: " + committed.message);

    std::string sql = "select ID";
    for (const Column& c : kColumns) sql += std::string(", typeof(") + c.name + "), " + c.name;
    sql += " from Scratch where ID > 1 order by ID";
    const Query stored = query(sql, 1 + 2 * kColumnCount);
    if (stored.text.size() != rows.size()) fail("another number of rows came back");
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < kColumnCount; ++c) {
            const std::string& type = stored.text[r][1 + 2 * c];
            const std::string& text = stored.text[r][2 + 2 * c];
            const double number = stored.numbers[r][2 + 2 * c];
            const ITableData& row = rows[r];
            int entry = -1;
            for (int i = 0; i < row.columnCount; ++i) {
                if (row.columnNames[i] == kColumns[c].name) entry = i;
            }
            if (entry < 0) {
                if (type != "null") fail("a column the row left out holds a value");
            } else if (row.columnTypes[entry] == 2) {
                const std::string expected = StringHelper::GBKToUTF8(row.columnValues[entry]);
                if (type != "text" || text != expected) fail("text came back changed: [" + text + "]");
            } else {
                checkNumeric(row.columnTypes[entry], type, text, number, row.columnValues[entry]);
            }
        }
    }

    InstanceDataManager cleaner(g_session, 0);
    cleaner.deleteITableDataByCondition("Scratch", {IQueryCondition{"ID", ">", "1", ""}});
    if (commit().code != 0) fail("cannot remove the new rows");
    if (untouched() != before) fail("another table or row changed");
    return 0;
}
