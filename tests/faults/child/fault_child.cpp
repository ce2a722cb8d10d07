// Runs one library operation in a process of its own, so that the fault
// tests can kill it part-way:
//
//   fault_child commit-rows FILE BATCH ROWS    queue ROWS rows of batch BATCH into table
//                                              Crash and commit them; writes one byte to
//                                              file descriptor 3 (when open; on Windows
//                                              the handle VNL_NOTICE_HANDLE names) just
//                                              before the commit
//   fault_child upgrade FILE TARGET            upgradeVersion(TARGET) on the instance FILE
//                                              (the catalogue is ./VNLConfig.vnl)
//   fault_child drop-column FILE TABLE COLUMN  delNormalColumnInstance(TABLE, COLUMN)
//   fault_child hold FILE BEGIN                runs BEGIN (for instance "BEGIN IMMEDIATE")
//                                              and inserts a row into table Rows through
//                                              SQLite itself, sends the notice byte and
//                                              holds the transaction until it is killed
//
// With VNL_KILL_AT_STEP=N in the environment the process kills itself just
// before the N-th step that changes a file; with VNL_STEP_REPORT=PATH it
// writes the number of such steps to PATH when the operation returns.
// Exit code 0 when the operation succeeded, 2 when it reported a failure
// (code and message on standard error), 1 for bad arguments.

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sqlite3.h>

#include "KillingVfs.h"
#include "VarnelSpace/VarnelSpace.h"

using namespace VarnelSpace;

namespace {

// Writes the notice byte to the parent's pipe, when it gave one: descriptor
// 3, or on Windows the inherited handle named by VNL_NOTICE_HANDLE.
void sendNotice() {
    const char ready = 'c';
#ifdef _WIN32
    if (const char* handle = std::getenv("VNL_NOTICE_HANDLE")) {
        HANDLE pipe = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(std::atoll(handle)));
        DWORD written = 0;
        ::WriteFile(pipe, &ready, 1, &written, nullptr);
        ::CloseHandle(pipe);
    }
#else
    if (::fcntl(3, F_GETFD) != -1) {
        (void)!::write(3, &ready, 1);
        ::close(3);
    }
#endif
}

int finish(const ResultMsg& result) {
    if (const char* report = std::getenv("VNL_STEP_REPORT")) {
        if (FILE* out = std::fopen(report, "w")) {
            std::fprintf(out, "%ld\n", vnl::faults::changingSteps());
            std::fclose(out);
        }
    }
    if (result.code == 0) return 0;
    std::fprintf(stderr, "code %d: %s\n", result.code, StringHelper::GBKToUTF8(result.message).c_str());
    return 2;
}

VNLSession* open(VNLService& service, const std::string& path) {
    VNLSession* session = nullptr;
    ResultMsg opened = service.createSession(path, session);
    if (session == nullptr || opened.code != 0) {
        std::fprintf(stderr, "cannot open %s: code %d\n", path.c_str(), opened.code);
        std::exit(2);
    }
    return session;
}

int commitRows(VNLService& service, const std::string& path, const std::string& batch, long rows) {
    VNLSession* session = open(service, path);
    InstanceDataManager data(session, 0);
    ITableData row;
    row.tableName = "Crash";
    row.columnCount = 3;
    row.columnNames[0] = "Batch";
    row.columnTypes[0] = 1;
    row.columnValues[0] = batch;
    row.columnNames[1] = "Seq";
    row.columnTypes[1] = 1;
    row.columnNames[2] = "Label";
    row.columnTypes[2] = 2;
    for (long i = 0; i < rows; ++i) {
        row.columnValues[1] = std::to_string(i);
        row.columnValues[2] = "row " + std::to_string(i) + " of batch " + batch;
        data.addITableData(row, 0);
    }
    sendNotice();
    ResultMsg result = session->commit();
    delete session;
    return finish(result);
}

int upgrade(VNLService& service, const std::string& path, int target) {
    VNLSession* session = open(service, path);
    ResultMsg result;
    {
        InstanceDataManager data(session, 1);
        result = data.upgradeVersion(target);
    }
    delete session;
    return finish(result);
}

int dropColumn(VNLService& service, const std::string& path, const std::string& table, const std::string& column) {
    VNLSession* session = open(service, path);
    ResultMsg result;
    {
        InstanceDataManager data(session, 0);
        result = data.delNormalColumnInstance(table, column);
    }
    delete session;
    return finish(result);
}

int hold(const std::string& path, const std::string& begin) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const std::string sql = begin + "; insert into Rows(Seq, Label) values(99, 'other writer');";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return 2;
    sendNotice();
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const char* killAt = std::getenv("VNL_KILL_AT_STEP");
    if (killAt != nullptr || std::getenv("VNL_STEP_REPORT") != nullptr) {
        vnl::faults::installKillingVfs(killAt != nullptr ? std::atol(killAt) : 0);
    }
    VNLService service;
    const std::string command = argv[1];
    if (command == "commit-rows" && argc == 5) return commitRows(service, argv[2], argv[3], std::atol(argv[4]));
    if (command == "upgrade" && argc == 4) return upgrade(service, argv[2], std::atoi(argv[3]));
    if (command == "hold" && argc == 4) return hold(argv[2], argv[3]);
    if (command == "drop-column" && argc == 5) return dropColumn(service, argv[2], argv[3], argv[4]);
    std::fprintf(stderr, "unknown command or wrong arguments\n");
    return 1;
}
