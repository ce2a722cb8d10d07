// Many threads on the C interface, each with its own handles: every thread
// writes and reads its own instance file, and each thread's last message is
// its own, even when all of them fail at once. The test command also runs
// this under ThreadSanitizer.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VarnelSpace/vnl.h"

namespace {

constexpr int kThreads = 6;
constexpr int kRounds = 4;
constexpr int kRowsPerRound = 25;

// Lets every thread past only when all have arrived, once per round.
class Barrier {
public:
    explicit Barrier(int count) : _count(count) {}
    void arriveAndWait() {
        std::unique_lock<std::mutex> lock(_mutex);
        const int generation = _generation;
        if (++_arrived == _count) {
            _arrived = 0;
            ++_generation;
            _allArrived.notify_all();
            return;
        }
        _allArrived.wait(lock, [&] { return generation != _generation; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _allArrived;
    int _count;
    int _arrived = 0;
    int _generation = 0;
};

// The catalogue every thread makes its instance from: model Threads, table
// Item (Owner text, Seq integer), version 1 locked.
void buildCatalogue() {
    vnl_service* service = nullptr;
    vnl_catalogue* catalogue = nullptr;
    ASSERT_EQ(vnl_service_create(&service), 0);
    ASSERT_EQ(vnl_catalogue_open(service, &catalogue), 0) << vnl_last_message();
    vnl_model model{sizeof(vnl_model), "Threads", nullptr, nullptr, 1};
    int modelId = 0;
    ASSERT_EQ(vnl_catalogue_add_model(catalogue, &model, &modelId, nullptr), 0) << vnl_last_message();
    vnl_table table{sizeof(vnl_table), modelId, "Item", "Item", nullptr, 1};
    int tableId = 0;
    ASSERT_EQ(vnl_catalogue_add_table(catalogue, &table, &tableId), 0) << vnl_last_message();
    vnl_column owner{sizeof(vnl_column), tableId, "Owner", "Owner", 2, 64, 1};
    vnl_column seq{sizeof(vnl_column), tableId, "Seq", "Seq", 1, 0, 1};
    ASSERT_EQ(vnl_catalogue_add_column(catalogue, &owner, nullptr), 0) << vnl_last_message();
    ASSERT_EQ(vnl_catalogue_add_column(catalogue, &seq, nullptr), 0) << vnl_last_message();
    ASSERT_EQ(vnl_catalogue_lock_version(catalogue, modelId), 0) << vnl_last_message();
    vnl_catalogue_free(catalogue);
    vnl_service_free(service);
}

// One thread's work; returns what went wrong, empty when nothing did.
std::string runThread(int index, Barrier& barrier) {
    const std::string me = "thread" + std::to_string(index);
    std::string fault;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok && fault.empty()) fault = me + ": " + what + " (" + vnl_last_message() + ")";
    };

    vnl_service* service = nullptr;
    vnl_catalogue* catalogue = nullptr;
    vnl_instance* instance = nullptr;
    expect(vnl_service_create(&service) == 0, "service");
    expect(vnl_catalogue_open(service, &catalogue) == 0, "catalogue");
    const std::string path = me + ".db";
    expect(vnl_instance_create(catalogue, "Threads", 1, path.c_str(), &instance) == 0, "instance");

    for (int round = 0; round < kRounds; ++round) {
        // Every thread fails at once, each naming its own table; after all
        // have failed each still reads its own message.
        const std::string missing = me + "_round" + std::to_string(round);
        vnl_rows* none = nullptr;
        expect(vnl_instance_query(instance, missing.c_str(), nullptr, 0, nullptr, 0, &none) == 1, "refusal");
        barrier.arriveAndWait();
        expect(std::string(vnl_last_message()).find(missing) != std::string::npos, "own message");
        barrier.arriveAndWait();

        const char* columns[] = {"Owner", "Seq"};
        for (int i = 0; i < kRowsPerRound; ++i) {
            const std::string seq = std::to_string(round * kRowsPerRound + i);
            const char* values[] = {me.c_str(), seq.c_str()};
            expect(vnl_instance_add_row(instance, "Item", 2, columns, values) == 0, "add row");
        }
        expect(vnl_instance_commit(instance) == 0, "commit");
        expect(std::string(vnl_last_message()).empty(), "empty message after success");

        vnl_condition mine{"Owner", "=", me.c_str()};
        vnl_rows* rows = nullptr;
        expect(vnl_instance_query(instance, "Item", &mine, 1, "Seq", 1, &rows) == 0, "query");
        const int expected = (round + 1) * kRowsPerRound;
        expect(vnl_rows_count(rows) == expected, "row count");
        if (vnl_rows_count(rows) == expected) {
            expect(std::string(vnl_rows_value(rows, 0, 2)) == std::to_string(expected - 1), "highest seq first");
        }
        vnl_rows_free(rows);
    }
    // Freed in another order than made.
    vnl_service_free(service);
    vnl_catalogue_free(catalogue);
    vnl_instance_free(instance);
    return fault;
}

TEST(CapiThreads, EachThreadHasItsOwnHandlesAndLastMessage) {
    buildCatalogue();
    if (HasFatalFailure()) return;
    Barrier barrier(kThreads);
    std::vector<std::string> faults(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] { faults[static_cast<size_t>(t)] = runThread(t, barrier); });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& fault : faults) EXPECT_EQ(fault, "");
}

}  // namespace
