#pragma once

// A PostgreSQL cluster of one test's own (scripts/pg-cluster.sh in a fresh
// temporary folder), for the tests that stop the server hard: the shared
// server VNL_TEST_SERVER serves other tests at the same time.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/SystemProbe.h"

namespace vnl::test {

class PrivateCluster {
public:
    PrivateCluster() : _dir(makeTempDirectory("vnlpg")) {
        const std::string conninfoFile = _dir + ".conninfo";
        if (!run("start", " > '" + conninfoFile + "'")) return;
        std::getline(std::ifstream(conninfoFile), _conninfo);
        std::remove(conninfoFile.c_str());
    }
    ~PrivateCluster() { run("stop"); }
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    // The connection string; empty when the cluster did not start.
    const std::string& conninfo() const { return _conninfo; }

    // pg_ctl stop -m immediate: every backend ends at once, as in a crash.
    bool stopHard() { return run("stop-hard"); }
    // Starts the stopped cluster again on its port, after crash recovery.
    bool restart() { return run("restart"); }

private:
    bool run(const std::string& action, const std::string& redirect = "") {
        // From /: the server's user may not enter the test's working directory.
        const std::string command = "cd / && bash '" VNL_PG_CLUSTER_SCRIPT "' " + action + " '" + _dir + "'" + redirect;
        const bool done = std::system(command.c_str()) == 0;
        EXPECT_TRUE(done) << command;
        return done;
    }

    std::string _dir;
    std::string _conninfo;
};

}  // namespace vnl::test
