#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "VarnelSpace/VarnelSpace.h"
#include "instance/InstanceFixture.h"
#include "support/InstanceRecords.h"
#include "support/LogFiles.h"

using namespace VarnelSpace;

namespace {

class BlobValuesTest : public vnl::test::InstanceFixture {
protected:
    void SetUp() override {
        InstanceFixture::SetUp();
        int model = addModelVersion("Plant").ID;
        int table = addTable(model, "Blobby", "Blobby_1", 1);
        addColumn(table, "Label", "label", 2);
        addColumn(table, "Data", "data", 6);
        ASSERT_NO_FATAL_FAILURE(useNewInstance("Plant", 1, "plant.db", 0));
    }

    // Queues one row of Blobby_1; the caller commits.
    void queueRow() { manager->addITableData(vnl::test::makeRow("Blobby_1", {{"label", 2, "r"}}), 0); }

    // Writes values into row rowId and reads them back; returns the read array.
    std::vector<double> roundTrip(std::vector<double> values, int rowId) {
        ResultMsg written =
            manager->updateIBlobTableData("Blobby_1", "data", values.data(), static_cast<int>(values.size()), rowId);
        EXPECT_EQ(written.code, 0) << written.message;
        EXPECT_EQ(written.message, "");
        double* read = nullptr;
        int count = -1;
        ResultMsg got = manager->getIBlobTableData("Blobby_1", "data", rowId, read, count);
        EXPECT_EQ(got.code, 0) << got.message;
        std::vector<double> result(read, read + (read != nullptr && count > 0 ? count : 0));
        EXPECT_EQ(count, static_cast<int>(values.size()));
        delete[] read;
        return result;
    }
};

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace

TEST_F(BlobValuesTest, ArraysComeBackBitForBit) {
    queueRow();
    ASSERT_EQ(commitQuietly(session).code, 0);
    double payloadNaN;
    const uint64_t bits = 0x7ff8000000abcdefULL;
    std::memcpy(&payloadNaN, &bits, sizeof bits);
    std::vector<double> large(1'000'000);
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<double>(i) * 0.5 - 3.0;

    const std::vector<std::vector<double>> cases = {
        {},
        {42.25},
        {std::numeric_limits<double>::quiet_NaN(), payloadNaN, std::numeric_limits<double>::infinity(),
         -std::numeric_limits<double>::infinity(), -0.0, std::numeric_limits<double>::denorm_min()},
        large,
    };
    for (const auto& values : cases) {
        SCOPED_TRACE(values.size());
        EXPECT_TRUE(sameBits(roundTrip(values, 1), values));
    }
}

TEST_F(BlobValuesTest, AWriteNeedsTheRowCommitted) {
    queueRow();
    double values[] = {1.0, 2.0};
    ResultMsg early = manager->updateIBlobTableData("Blobby_1", "data", values, 2, 1);
    EXPECT_NE(early.code, 0);
    EXPECT_EQ(early.message, "pStmt->updateIBlobTableData() 失败 !");

    ASSERT_EQ(commitQuietly(session).code, 0);
    EXPECT_TRUE(sameBits(roundTrip({1.0, 2.0}, 1), {1.0, 2.0}));
}

TEST_F(BlobValuesTest, MissingRowTableOrColumnFail) {
    queueRow();
    ASSERT_EQ(commitQuietly(session).code, 0);
    double values[] = {1.0};
    struct Case {
        std::string table;
        std::string column;
        int rowId;
    };
    const std::vector<Case> cases = {{"Blobby_1", "data", 2}, {"T_None", "data", 1}, {"Blobby_1", "nope", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table + "." + c.column + "#" + std::to_string(c.rowId));
        ResultMsg written = manager->updateIBlobTableData(c.table, c.column, values, 1, c.rowId);
        EXPECT_NE(written.code, 0);
        EXPECT_EQ(written.message, "pStmt->updateIBlobTableData() 失败 !");
        double* read = nullptr;
        int count = 0;
        ResultMsg got = manager->getIBlobTableData(c.table, c.column, c.rowId, read, count);
        EXPECT_NE(got.code, 0);
        EXPECT_EQ(got.message, "pStmt->getIBlobTableData() 失败 !");
        delete[] read;
    }
    // Nothing was written to the row that exists.
    EXPECT_EQ(vnl::test::queryFile("plant.db", "select count(*) from Blobby_1 where data is null"),
              (vnl::test::Rows{{"1"}}));
}

TEST_F(BlobValuesTest, WithoutASessionTheOutputsAreUntouched) {
    InstanceDataManager detached(nullptr, 0);
    double values[] = {1.0};
    ResultMsg written = detached.updateIBlobTableData("Blobby_1", "data", values, 1, 1);
    EXPECT_EQ(written.code, 0);
    EXPECT_EQ(written.message, "_pSession = NULL !");
    double* read = values;
    int count = 77;
    ResultMsg got = detached.getIBlobTableData("Blobby_1", "data", 1, read, count);
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.message, "_pSession = NULL !");
    EXPECT_EQ(read, values);
    EXPECT_EQ(count, 77);
}

namespace {

// Lines of the diagnostic log that name the manager's operations.
std::vector<std::string> managerLogLines(const std::string& path) {
    return vnl::test::linesContaining(path, "InstanceDataManager::");
}

}  // namespace

// The log is configured once per process, before any service exists.
TEST(BlobValuesLog, EveryPathWritesItsLines) {
    std::ofstream("VNlog.conf") << "* GLOBAL:\n    FORMAT = \"%level %msg\"\n    TO_STANDARD_OUTPUT = false\n";
    VNLService service;
    VNLSession* session = nullptr;
    ASSERT_EQ(service.createSession("b.db", session).code, 0);
    std::unique_ptr<VNLSession> owned(session);
    vnl::test::execFile("b.db", vnl::test::onTestServer() ? "create table B(ID bigint PRIMARY KEY, data bytea);"
                                                            "insert into B(ID, data) values(1, NULL);"
                                                          : "create table B(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                            "data BLOB);insert into B(data) values(NULL);");
    InstanceDataManager manager(session, 0);
    InstanceDataManager detached(nullptr, 0);
    double values[] = {1.0};
    double* read = nullptr;
    int count = 0;

    EXPECT_EQ(manager.updateIBlobTableData("B", "data", values, 1, 1).code, 0);
    EXPECT_NE(manager.updateIBlobTableData("B", "data", values, 1, 9).code, 0);
    EXPECT_EQ(manager.getIBlobTableData("B", "data", 1, read, count).code, 0);
    delete[] read;
    EXPECT_NE(manager.getIBlobTableData("B", "data", 9, read, count).code, 0);
    detached.updateIBlobTableData("B", "data", values, 1, 1);
    detached.getIBlobTableData("B", "data", 1, read, count);

    EXPECT_EQ(managerLogLines("reportlog.log"),
              (std::vector<std::string>{
                  "DEBUG RUN: InstanceDataManager::updateIBlobTableData()",
                  "DEBUG RUN_END: InstanceDataManager::updateIBlobTableData()",
                  "DEBUG RUN: InstanceDataManager::updateIBlobTableData()",
                  "ERROR InstanceDataManager::updateIBlobTableData():pStmt->updateIBlobTableData() 失败 !",
                  "DEBUG RUN_END: InstanceDataManager::updateIBlobTableData()",
                  "DEBUG RUN: InstanceDataManager::getIBlobTableData()",
                  "DEBUG RUN_END: InstanceDataManager::getIBlobTableData()",
                  "DEBUG RUN: InstanceDataManager::getIBlobTableData()",
                  "ERROR InstanceDataManager::getIBlobTableData():pStmt->getIBlobTableData() 失败 !",
                  "DEBUG RUN_END: InstanceDataManager::getIBlobTableData()",
                  "DEBUG RUN: InstanceDataManager::updateIBlobTableData()",
                  "ERROR InstanceDataManager::updateIBlobTableData():_pSession = NULL !",
                  "DEBUG RUN: InstanceDataManager::getIBlobTableData()",
                  "ERROR InstanceDataManager::getIBlobTableData():_pSession = NULL !",
              }));
}
