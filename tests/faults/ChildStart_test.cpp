// Starting a helper program while the system refuses starts for a moment:
// the start is tried again and says so, a refusal that outlasts the attempts
// stops the test with StartRefused, and any other error fails at once.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "faults/ChildProcess.h"
#include "support/ProcessStart.h"
#include "support/StdoutCapture.h"
#include "support/TestDirectory.h"

using namespace vnl::faults;
using namespace vnl::test;

namespace {

// ENOENT and ERROR_FILE_NOT_FOUND alike: not an error that passes.
constexpr int kLastingError = 2;

int retryLines(const std::string& printed) {
    int lines = 0;
    for (std::size_t at = printed.find("[ RETRY    ]"); at != std::string::npos;
         at = printed.find("[ RETRY    ]", at + 1)) {
        ++lines;
    }
    return lines;
}

class ChildStart : public ::testing::Test {
protected:
    void TearDown() override { failNextStarts(0, 0); }
};

TEST_F(ChildStart, TransientRefusalsAreTriedAgainAndPrinted) {
    failNextStarts(2, transientStartError());
    ChildExit exit;
    const std::string printed = printedBy([&] {
        // fault_child answers an unknown command with 1: it did start.
        HelperProcess child({"no-such-command"}, testDirectory());
        exit = child.wait();
    });
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(retryLines(printed), 2) << printed;
    EXPECT_NE(printed.find("attempt 2 of " + std::to_string(kStartAttempts)), std::string::npos) << printed;
}

TEST_F(ChildStart, RefusalOfEveryAttemptStopsTheTestAsARefusedStart) {
    failNextStarts(kStartAttempts, transientStartError());
    std::string message;
    const std::string printed = printedBy([&] {
        try {
            HelperProcess child({"no-such-command"}, testDirectory());
        } catch (const StartRefused& refused) {
            message = refused.what();
        }
    });
    EXPECT_EQ(message.rfind(kStartRefused, 0), 0u) << message;
    EXPECT_EQ(retryLines(printed), kStartAttempts - 1) << printed;
}

TEST_F(ChildStart, OtherErrorsFailAtOnce) {
    ASSERT_FALSE(isTransientStartError(kLastingError));
    failNextStarts(1, kLastingError);
    std::string printed;
    EXPECT_NONFATAL_FAILURE(printed = printedBy([&] { HelperProcess child({"no-such-command"}, testDirectory()); }),
                            "failed: 2");
    EXPECT_EQ(retryLines(printed), 0) << printed;
}

}  // namespace
