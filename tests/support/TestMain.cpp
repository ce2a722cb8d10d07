// The main of every test program: GoogleTest with each test in a fresh
// temporary working directory, and catalogue builder failures as test failures.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/CatalogueBuilder.h"
#include "support/SystemProbe.h"
#include "support/TestDirectory.h"
#include "support/TestEngine.h"

namespace vnl::test {
namespace {

std::string g_testDir;

// Runs every test in a fresh temporary directory and restores the old one.
class TempDirListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        _oldDir = std::filesystem::current_path().string();
        g_testDir = makeTempDirectory("vnltest");
        std::filesystem::current_path(g_testDir);
        prepareTestStore();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        dropTestStore();
        std::filesystem::current_path(_oldDir);
        std::error_code ignored;
        if (std::getenv("VNL_KEEP_TEST_DIRS") == nullptr) std::filesystem::remove_all(g_testDir, ignored);
    }

private:
    std::string _oldDir;
};

}  // namespace

const std::string& testDirectory() { return g_testDir; }

}  // namespace vnl::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new vnl::test::TempDirListener);
    vnl::test::CatalogueBuilder::onFailure([](const std::string& what) { ADD_FAILURE() << what; });
    return RUN_ALL_TESTS();
}
