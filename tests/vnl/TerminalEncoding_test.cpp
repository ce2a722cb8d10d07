// Arguments and output in a terminal encoding that is not UTF-8: a GBK
// locale made for the test. Narrow literals here are GBK bytes.

#include <cstdlib>
#include <filesystem>

#include "vnl/ToolFixture.h"

namespace vnl::test {
namespace {

class TerminalEncoding : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
#ifdef _WIN32
        GTEST_SKIP() << "locales are made with localedef";
#else
        std::filesystem::create_directory("locales");
        const std::string made = "localedef -i zh_CN -f GBK " + path("locales/zh_CN.GBK") + " >/dev/null 2>&1";
        if (std::system(made.c_str()) != 0) GTEST_SKIP() << "localedef cannot make a GBK locale here";
        gbk = {"LOCPATH=" + path("locales"), "LC_ALL=zh_CN.GBK"};
#endif
    }

    std::vector<std::string> gbk;
};

TEST_F(TerminalEncoding, GbkArgumentsAreReadAndNamesAreShownInGbk) {
    makeInstance(1, "pumps.db");
    const ToolRun tables = runVnl({"tables", "泵站", "1"}, "", gbk);
    ASSERT_EQ(tables.exitCode, 0) << described(tables);
    EXPECT_NE(tables.out.find("泵站 version 1: 2 tables\n"), std::string::npos) << tables.out;
    EXPECT_NE(tables.out.find("\n泵 (inner name Pump, added in 1)\n"), std::string::npos) << tables.out;
    EXPECT_NE(tables.out.find("  Flow        流量    real"), std::string::npos) << tables.out;

    const ToolRun rows = runVnl({"rows", "pumps.db", "站", "--where", "Title", "=", "北站"}, "", gbk);
    ASSERT_EQ(rows.exitCode, 0) << described(rows);
    EXPECT_EQ(rows.out, "ID  Title\n1   北站\n");

    // Messages too: the tool's own and the names in them.
    const ToolRun missing = runVnl({"tables", "水厂", "1"}, "", gbk);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "vnl: the catalogue has no 水厂 version 1\n");
}

TEST_F(TerminalEncoding, JsonEscapesWhatIsNotAsciiSoThatItStaysJson) {
    const ToolRun run = runVnl({"--json", "models"}, "", gbk);
    ASSERT_EQ(run.exitCode, 0) << described(run);
    for (char c : run.out) EXPECT_GE(c, 0) << run.out;
    EXPECT_EQ(run.json()["models"][0]["name"], u8"泵站");
}

}  // namespace
}  // namespace vnl::test
