// vnl rows: columns, conditions, order and limit; blob cells as counts.

#include "support/SqliteProbe.h"
#include "vnl/ToolFixture.h"

namespace vnl::test {
namespace {

using Json = nlohmann::ordered_json;

class RowsCommand : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        makeInstance(1, "pumps.db");
    }

    // The rows of a --json run, each as a JSON object.
    std::vector<Json> rowsOf(std::vector<std::string> args) {
        args.insert(args.begin(), {"--json", "rows", "pumps.db"});
        const ToolRun run = runVnl(args);
        EXPECT_EQ(run.exitCode, 0) << described(run);
        const Json doc = run.json();
        if (!doc.is_object()) return {};
        return std::vector<Json>(doc["rows"].begin(), doc["rows"].end());
    }
};

TEST_F(RowsCommand, EveryColumnWithNullsNumbersTextAndBlobCounts) {
    const auto rows = rowsOf({"Pump"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              (Json{{"ID", 1}, {"Name", "O'Brien"}, {"Flow", 12.5}, {"Stages", 3}, {"Curve", {{"doubles", 4}}}}));
    EXPECT_EQ(rows[1]["Name"], u8"一号泵");
    EXPECT_TRUE(rows[1]["Stages"].is_null());
    EXPECT_TRUE(rows[1]["Curve"].is_null());

    const ToolRun human = runVnl({"rows", "pumps.db", "Pump"});
    ASSERT_EQ(human.exitCode, 0) << described(human);
    // A '?' for a character the output cannot hold takes one column.
    const std::string second =
        outputHolds(u8"一号泵") ? u8"2   一号泵   7.25  NULL    NULL\n" : "2   ???      7.25  NULL    NULL\n";
    EXPECT_EQ(human.out,
              "ID  Name     Flow  Stages  Curve\n"
              "1   O'Brien  12.5  3       [4 doubles]\n" +
                  second + "3   spare    1.0   1       NULL\n");
}

// Cells by their storage class, whatever the column declares: NULL apart
// from an empty text, texts in number columns, numbers in columns without a
// type, blobs that are no arrays of doubles.
TEST_F(RowsCommand, EachCellIsShownAsStored) {
    execFile("odd.db",
             "CREATE TABLE Odd (ID INTEGER PRIMARY KEY, Untyped, Label text, Count integer, Data blob);"
             "INSERT INTO Odd VALUES (1, 42, '', '', x'010203');"
             "INSERT INTO Odd VALUES (2, NULL, NULL, NULL, NULL);"
             "INSERT INTO Odd VALUES (3, 2.5, 'none', 'many', x'');");
    const ToolRun run = runVnl({"--json", "rows", "odd.db", "Odd"});
    ASSERT_EQ(run.exitCode, 0) << described(run);
    const Json doc = run.json();
    EXPECT_EQ(doc["columns"][1], (Json{{"name", "Untyped"}, {"declaredType", ""}}));
    const std::vector<Json> rows(doc["rows"].begin(), doc["rows"].end());
    ASSERT_EQ(rows.size(), 3u) << run.out;
    EXPECT_EQ(rows[0], (Json{{"ID", 1}, {"Untyped", 42}, {"Label", ""}, {"Count", ""}, {"Data", {{"bytes", 3}}}}));
    EXPECT_EQ(rows[1],
              (Json{{"ID", 2}, {"Untyped", nullptr}, {"Label", nullptr}, {"Count", nullptr}, {"Data", nullptr}}));
    EXPECT_EQ(rows[2],
              (Json{{"ID", 3}, {"Untyped", 2.5}, {"Label", "none"}, {"Count", "many"}, {"Data", {{"doubles", 0}}}}));

    const ToolRun human = runVnl({"rows", "odd.db", "Odd"});
    ASSERT_EQ(human.exitCode, 0) << described(human);
    EXPECT_EQ(human.out,
              "ID  Untyped  Label  Count  Data\n"
              "1   42                     [3 bytes]\n"
              "2   NULL     NULL   NULL   NULL\n"
              "3   2.5      none   many   [0 doubles]\n");
}

// A read that meets a damaged page after some rows: the rows so far, then
// the failure; with --json still one document, which ends with the error.
TEST_F(RowsCommand, AReadStoppedByDamageEndsWithItsError) {
    std::string rows;
    for (int i = 1; i <= 300; ++i) rows += "INSERT INTO T (Pad) VALUES (printf('%0200d', " + std::to_string(i) + "));";
    execFile("long.db", "CREATE TABLE T (ID INTEGER PRIMARY KEY, Pad text);" + rows);
    // The last page holds the last rows.
    damagePage("long.db", std::stoll(queryFile("long.db", "PRAGMA page_count")[0][0]));
    const ToolRun json = runVnl({"--json", "rows", "long.db", "T", "--columns", "ID"});
    EXPECT_EQ(json.exitCode, 1) << described(json);
    const Json doc = json.json();
    EXPECT_GT(doc["rows"].size(), 0u);
    EXPECT_LT(doc["rows"].size(), 300u);
    EXPECT_EQ(doc["error"]["code"], 1) << json.out;
    EXPECT_EQ(doc["error"]["libraryCode"], 11) << json.out;
    EXPECT_NE(json.err.find("vnl: reading the rows of T: code 11: "), std::string::npos) << json.err;

    const ToolRun text = runVnl({"rows", "long.db", "T", "--columns", "ID"});
    EXPECT_EQ(text.exitCode, 1) << described(text);
    EXPECT_EQ(text.out.substr(0, 11), "ID\n1\n2\n3\n4\n") << text.out;
    EXPECT_NE(text.err.find("vnl: reading the rows of T: code 11: "), std::string::npos) << text.err;
}

TEST_F(RowsCommand, ColumnsConditionsOrderAndLimit) {
    const struct {
        std::vector<std::string> args;
        std::vector<Json> names;
    } cases[] = {
        {{"Pump", "--columns", "Name", "--order", "Flow", "desc"}, {"O'Brien", u8"一号泵", "spare"}},
        {{"Pump", "--columns", "Name", "--where", "Flow", ">", "5"}, {"O'Brien", u8"一号泵"}},
        {{"Pump", "--columns", "Name", "--where", "Flow", ">", "5", "--where", "Stages", "=", "3"}, {"O'Brien"}},
        {{"Pump", "--columns", "Name", "--where", "Name", "=", "O'Brien"}, {"O'Brien"}},
        {{"Pump", "--columns", "Name", "--where", "Name", "=", u8"一号泵"}, {u8"一号泵"}},
        {{"Pump", "--columns", "Name", "--where", "Name", "like", "%a%"}, {"spare"}},
        {{"Pump", "--columns", "Name", "--order", "ID", "desc", "--limit", "2"}, {"spare", u8"一号泵"}},
        {{"Pump", "--columns", "Name", "--limit", "0"}, {}},
        {{u8"站", "--columns", "Title"}, {u8"北站"}},
    };
    for (const auto& c : cases) {
        std::vector<Json> names;
        for (const Json& row : rowsOf(c.args)) {
            EXPECT_EQ(row.size(), 1u) << row.dump();
            names.push_back(row.begin().value());
        }
        EXPECT_EQ(names, c.names) << Json(c.args).dump();
    }
}

TEST_F(RowsCommand, UnknownTablesColumnsAndOperationsAreRefused) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"rows", "pumps.db", "Nope"}, 1, "has no table Nope"},
        {{"rows", "pumps.db", "Pump", "--columns", "Name,Nope"}, 1, "table Pump has no column Nope"},
        {{"rows", "pumps.db", "Pump", "--where", "Nope", "=", "1"}, 1, "table Pump has no column Nope"},
        {{"rows", "pumps.db", "Pump", "--where", "Flow", ";drop", "1"}, 2, "--where: unknown operation ;drop"},
        {{"rows", "pumps.db", "Pump", "--where", "Flow", "="}, 2, "--where"},
        {{"rows", "pumps.db", "Pump", "--order", "Flow", "sideways"}, 2, "--order: the direction is asc or desc"},
        {{"rows", "pumps.db", "Pump", "--limit", "-1"}, 2, "--limit: takes a whole number 0 or more, not -1"},
        {{"rows", "pumps.db", "Pump", "--limit", "1.5"}, 2, "--limit: takes a whole number 0 or more, not 1.5"},
        {{"rows", "pumps.db", "Pump", "--limit", "ten"}, 2, "--limit: takes a whole number 0 or more, not ten"},
        {{"rows", "pumps.db", "Pump", "--limit", ""}, 2, "--limit: takes a whole number 0 or more, not "},
        {{"rows", "pumps.db"}, 2, "TABLE is required"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runVnl(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << described(run);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << described(run);
    }
}

}  // namespace
}  // namespace vnl::test
