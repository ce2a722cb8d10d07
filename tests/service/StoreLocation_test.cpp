#include "service/StoreLocation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using vnl::service::StoreConfig;
using vnl::service::StoreLocation;

TEST(StoreConfigTest, ReadsKeysCommentsAndBlankLinesAndNamesTheBadLine) {
    StoreConfig config;
    ASSERT_EQ(vnl::service::parseStoreConfig("# team store\n\n  server = host=db port=5 user=vnl # main\r\n"
                                             "lock_timeout=12\nschema_prefix = team_\n",
                                             config)
                  .code,
              0);
    EXPECT_EQ(config.server, "host=db port=5 user=vnl");
    EXPECT_EQ(config.lockTimeoutSeconds, 12);
    EXPECT_EQ(config.schemaPrefix, "team_");

    const struct {
        const char* text;
        const char* named;
    } refused[] = {{"server = x\nno equals sign\n", "line 2"},
                   {"colour = blue\n", "unknown key colour"},
                   {"lock_timeout = 0\n", "lock_timeout"},
                   {"lock_timeout = 5s\n", "lock_timeout"}};
    for (const auto& bad : refused) {
        StoreConfig unused;
        const VarnelSpace::ResultMsg result = vnl::service::parseStoreConfig(bad.text, unused);
        EXPECT_EQ(result.code, 1) << bad.text;
        EXPECT_NE(result.message.find(bad.named), std::string::npos) << result.message;
    }
}

TEST(StoreLocationTest, TheConfigurationPutsPathsOnTheServerAndLocationsGoThereAsTheyAre) {
    // The run on the server writes a configuration of its own into every
    // test's folder; this test starts without one.
    std::filesystem::remove(vnl::service::kStoreConfigFile);
    StoreLocation location;
    ASSERT_EQ(vnl::service::locate("./VNLConfig.vnl", location).code, 0);
    EXPECT_FALSE(location.onServer);  // no VNLStore.conf: a file

    ASSERT_EQ(vnl::service::locate("postgresql://vnl:secret@db:5432/project?sslmode=disable#plant", location).code, 0);
    EXPECT_TRUE(location.onServer);
    EXPECT_EQ(location.server, "postgresql://vnl:secret@db:5432/project?sslmode=disable");
    EXPECT_EQ(location.schema, "plant");
    EXPECT_EQ(location.fullPath.find("secret"), std::string::npos);

    std::ofstream("VNLStore.conf") << "server = postgresql://vnl@127.0.0.1:54321/project\n";
    ASSERT_EQ(vnl::service::locate("sub/pump_station.db", location).code, 0);
    EXPECT_TRUE(location.onServer);
    EXPECT_EQ(location.server, "postgresql://vnl@127.0.0.1:54321/project");
    EXPECT_EQ(location.schema, "pump_station.db");
    EXPECT_EQ(std::filesystem::path(location.fullPath),
              (std::filesystem::current_path() / "sub" / "pump_station.db").lexically_normal());

    const VarnelSpace::ResultMsg tooLong = vnl::service::locate(std::string(64, 'n'), location);
    EXPECT_EQ(tooLong.code, 1);
    EXPECT_NE(tooLong.message.find("63 bytes"), std::string::npos);
}

TEST(StoreLocationTest, LoggedPathsLeaveCredentialsOut) {
    EXPECT_EQ(vnl::service::loggablePath("postgresql://vnl:secret@db/p?password=x#s"), "postgresql://db/p");
    EXPECT_EQ(vnl::service::loggablePath("postgresql://db/p"), "postgresql://db/p");
    EXPECT_EQ(vnl::service::loggablePath("./a@b.db"), "./a@b.db");
}

}  // namespace
