#include "platform/ProcessPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/SystemProbe.h"

using namespace vnl::platform;

TEST(ProcessPath, FileNameIsThePartAfterTheLastSeparator) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/usr/bin/host", "host"},
        {"C:\\apps\\host.exe", "host.exe"},
        {"C:\\apps/mixed\\host", "host"},
        {"dir\\sub/host", "host"},
        {"host", "host"},
        {"", ""},
        {"/usr/bin/", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fileNameOfPath(c.path), c.expected) << c.path;
}

TEST(ProcessPath, ExecutablePathNamesThisProgram) {
    const std::string path = executablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
    EXPECT_EQ(fileNameOfPath(path), std::string("platform_tests") + vnl::test::kExecutableSuffix);
}
