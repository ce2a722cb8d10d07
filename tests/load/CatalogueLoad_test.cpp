// A catalogue edited by one process while another makes instance files
// from its locked versions and upgrades them: every step succeeds or
// returns the busy code and is run again, and afterwards the catalogue
// holds each version, table and link once and every file checks clean.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "child/CatalogueWork.h"
#include "faults/ChildProcess.h"
#include "faults/FaultSupport.h"
#include "load/LoadCheck.h"
#include "support/SqliteProbe.h"
#include "support/StdoutCapture.h"
#include "support/TestDirectory.h"
#include "support/TestEngine.h"

using namespace VarnelSpace;
using namespace vnl::faults;
using namespace vnl::load;
using vnl::test::queryFile;
using vnl::test::Rows;

namespace {

// A file that cannot be opened gives an empty string, so a failure message built from it is still
// printed, without the child's text.
std::string textOf(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opens one finished instance file and checks its storage, its recorded version and its agreement
// with the catalogue. A failed ASSERT returns from this function only, so the caller's loop still
// goes on to the remaining files.
void checkInstanceFile(VNLService& service, const std::string& path, int version) {
    SCOPED_TRACE(path);
    VNLSession* opened = nullptr;
    ASSERT_EQ(service.createSession(path, opened).code, 0);
    std::unique_ptr<VNLSession> session(opened);
    expectIntact(session.get());
    // Declared after session and so destroyed before it; the manager uses the raw pointer the
    // session owns.
    InstanceDataManager data(session.get(), 1);
    EXPECT_EQ(data.instanceInfo.Version, version);
    std::list<ISchemaDifference> differences;
    ResultMsg checked = data.checkInstance(differences);
    EXPECT_EQ(checked.code, 0) << utf8(checked.message);
    // A return code of 0 does not by itself mean that the file matches, so each listed difference
    // is reported as a failure of its own.
    for (const ISchemaDifference& d : differences) {
        ADD_FAILURE() << "difference kind " << d.kind << " in " << d.tableName << "." << d.columnName;
    }
}

TEST(CatalogueLoad, EditsBesideInstanceCreationAndUpgradeLeaveEverythingClean) {
    const LoadSize size = LoadSize::fromEnvironment();
    // The editor makes one version per round, so the rounds setting decides how many versions,
    // tables and links are expected below.
    const int versions = size.rounds;
    const std::string dir = vnl::test::testDirectory();
    writeQuietLogConfig(dir);
    {
        // The inner block closes this session and service before the child processes start, so the
        // test holds no connection to the catalogue while they compete for it.
        VNLService service;
        VNLSession* opened = nullptr;
        ASSERT_EQ(service.createSession(service.catalogPath(), opened).code, 0);
        std::unique_ptr<VNLSession> catalogue(opened);
        MetaDataManager metaData(catalogue.get());
        ASSERT_EQ(vnl::test::quietly([&] { return metaData.createMetaDataDBTables(); }).code, 0);
    }
    const std::string program = helperProgramPath("load_child");
    // The churner is started first and is given the path of a stop file, while the editor has a
    // fixed number of versions to make. The editor therefore sets the length of the run.
    HelperProcess churner(program, {"churn-instances", dir + "/instance-", dir + "/stop", dir + "/churn.report"}, dir,
                          dir + "/churn.err");
    HelperProcess editor(program, {"edit-catalogue", std::to_string(versions), dir + "/edit.report"}, dir,
                         dir + "/edit.err");
    ChildExit edited = editor.wait();
    EXPECT_EQ(edited.code, 0) << textOf(dir + "/edit.err");
    // Written only after the editor has ended, so instance files are made and upgraded beside the
    // whole edit. The temporary stream closes at the end of this statement, so the file is
    // complete before the wait for the churner.
    std::ofstream(dir + "/stop") << "stop\n";
    ChildExit churned = churner.wait();
    EXPECT_EQ(churned.code, 0) << textOf(dir + "/churn.err");

    Report report;
    // Both reports are read into the same object, so the step and retry figures printed at the end
    // cover both processes.
    readReport(dir + "/edit.report", report);
    readReport(dir + "/churn.report", report);
    // Without this check a churner that made no files would let the loop over report.files pass
    // without testing anything.
    EXPECT_FALSE(report.files.empty());

    const std::string catalogue = dir + "/VNLConfig.vnl";
    if (!vnl::test::onTestServer()) {
        EXPECT_EQ(queryFile(catalogue, "PRAGMA integrity_check"), Rows{{"ok"}});
    }
    Rows expectedVersions;
    Rows expectedTables;
    Rows expectedLinks;
    // For version 3 this expects one locked row of version 3, one table named churnTable(3), and
    // three links to three different tables. A duplicate link would raise count(*) to 4 while the
    // distinct count stayed at 3.
    for (int v = 1; v <= versions; ++v) {
        // The last "1" is the minimum of isVersionLocked, so a single unlocked row in the group
        // would show.
        expectedVersions.push_back({std::to_string(v), "1", "1"});
        expectedTables.push_back({churnTable(v), "1"});
        expectedLinks.push_back({std::to_string(v), std::to_string(v), std::to_string(v)});
    }
    EXPECT_EQ(queryFile(catalogue,
                        "select Version, count(*), min(isVersionLocked) from T_M_EntityModel "
                        "group by Version order by Version"),
              expectedVersions);
    // The number after the two-character prefix is sorted as an integer, to match the loop above;
    // sorted as text, 10 would come before 2.
    EXPECT_EQ(queryFile(catalogue,
                        "select Name, count(*) from T_M_EntityTable group by Name "
                        "order by cast(substr(Name, 3) as integer)"),
              expectedTables);
    // Each version links the tables of every version up to it, each once.
    EXPECT_EQ(queryFile(catalogue,
                        "select m.Version, count(*), count(distinct r.T_M_EntityTableID) "
                        "from T_M_R_ModelTable r join T_M_EntityModel m on m.ID = r.T_M_EntityModelID "
                        "group by m.Version order by m.Version"),
              expectedLinks);

    VNLService service;
    for (const auto& [path, version] : report.files) checkInstanceFile(service, path, version);
    std::printf("catalogue load: %d versions, %zu instance files, %ld steps, %ld busy retries\n", versions,
                report.files.size(), report.steps, report.stepBusyRetries);
    // RecordProperty has no overload for long, so the counts are narrowed to int.
    RecordProperty("steps", static_cast<int>(report.steps));
    RecordProperty("busy_retries", static_cast<int>(report.stepBusyRetries));
}

}  // namespace
