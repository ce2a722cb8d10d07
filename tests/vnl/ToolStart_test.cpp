// The tool runner tries a start the system refuses for a moment again.

#include "support/ProcessStart.h"
#include "support/StdoutCapture.h"
#include "vnl/ToolFixture.h"

namespace vnl::test {
namespace {

TEST(ToolStart, TransientRefusalIsTriedAgainAndPrinted) {
    failNextStarts(1, transientStartError());
    ToolRun run;
    const std::string printed = printedBy([&] { run = runVnl({"--help"}); });
    failNextStarts(0, 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("vnl"), std::string::npos) << run.out;
    EXPECT_NE(printed.find("[ RETRY    ]"), std::string::npos) << printed;
}

}  // namespace
}  // namespace vnl::test
