// vnl rows: columns, conditions, order and limit; blob cells as counts.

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
    EXPECT_EQ(rows[0], (Json{{"ID", 1}, {"Name", "O'Brien"}, {"Flow", 12.5}, {"Stages", 3}, {"Curve", {{"doubles", 4}}}}));
    EXPECT_EQ(rows[1]["Name"], u8"一号泵");
    EXPECT_TRUE(rows[1]["Stages"].is_null());
    EXPECT_EQ(rows[1]["Curve"], (Json{{"doubles", 0}}));

    const ToolRun human = runVnl({"rows", "pumps.db", "Pump"});
    ASSERT_EQ(human.exitCode, 0) << described(human);
    // A '?' for a character the output cannot hold takes one column.
    const std::string second = outputHolds(u8"一号泵") ? u8"2   一号泵   7.25          [0 doubles]\n"
                                                       : "2   ???      7.25          [0 doubles]\n";
    EXPECT_EQ(human.out,
              "ID  Name     Flow  Stages  Curve\n"
              "1   O'Brien  12.5  3       [4 doubles]\n" +
                  second + "3   spare    1.0   1       [0 doubles]\n");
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
        {{"rows", "pumps.db", "Pump", "--limit", "-1"}, 2, "--limit"},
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
