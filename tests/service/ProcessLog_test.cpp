#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "VarnelSpace/VarnelSpace.h"
#include "support/StdoutCapture.h"

using namespace VarnelSpace;

// Failing commits log into the process log while other threads make and
// destroy services, each of which replaces or destroys that log. Under
// AddressSanitizer a log used after another thread freed it is a failure.
TEST(ProcessLog, FailingCommitsWhileOtherThreadsMakeAndDestroyServices) {
    constexpr int kCommitters = 4;
    constexpr int kServiceMakers = 4;
    constexpr int kRounds = 150;

    VNLService service;
    std::vector<VNLSession*> sessions(kCommitters, nullptr);
    for (int i = 0; i < kCommitters; ++i) {
        ASSERT_EQ(service.createSession("file" + std::to_string(i) + ".db", sessions[i]).code, 0);
    }

    std::atomic<int> failedCommits{0};
    std::atomic<bool> go{false};
    vnl::test::quietly([&] {
        std::vector<std::thread> threads;
        for (VNLSession* session : sessions) {
            threads.emplace_back([&, session] {
                while (!go) std::this_thread::yield();
                for (int round = 0; round < kRounds; ++round) {
                    session->addSqlStr("insert into Missing(a) values(1);");
                    if (session->commit().code != 0) ++failedCommits;
                }
            });
        }
        for (int i = 0; i < kServiceMakers; ++i) {
            threads.emplace_back([&] {
                while (!go) std::this_thread::yield();
                for (int round = 0; round < kRounds; ++round) {
                    VNLService other;
                    other.GetLogger();
                }
            });
        }
        go = true;
        for (std::thread& thread : threads) thread.join();
    });
    EXPECT_EQ(failedCommits, kCommitters * kRounds);
    for (VNLSession* session : sessions) delete session;
}
