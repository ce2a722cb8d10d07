// The upgrade planner over random catalogues and random instance files.
// Every input builds a model of a few versions (tables and columns added,
// retired, added again under the same names, tables linked again), makes an
// instance file of an early version (created there, or upgraded to it) and
// changes it (a prefix of an upgrade's statements, stray tables and columns
// under the model's names with any declared type, rows in every table).
// Then planUpgrade to a later version either refuses, and the upgrade
// refuses too with the file untouched, or the upgrade runs: checkInstance
// finds nothing but the stray parts the file had before, every earlier row
// is still there, the file records the target version, and no step adopted
// a part that a version up to the file's own had.

#include <algorithm>
#include <cstdio>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "VarnelSpace/VarnelSpace.h"
#include "support/CatalogueBuilder.h"

using namespace VarnelSpace;
using vnl::fuzz::fail;
using vnl::fuzz::Rows;

namespace {

constexpr const char* kModel = "Plant";
constexpr const char* kFile = "plant.db";
const char* const kTableNames[] = {"A", "B", "C"};
const char* const kColumnNames[] = {"p", "q", "r"};
// Declared types of stray columns: the library's own and others.
const char* const kStrayTypes[] = {"integer(3)", "varchar(256)", "real(256,3)", "blob", "", "text", "INTEGER"};

VNLService* g_service = nullptr;
bool g_builderFailed = false;

void builderFailed(const std::string&) { g_builderFailed = true; }

// The catalogue as the generator made it: the oracle for which parts each
// version has.
struct Table {
    int id;
    std::string name;
    std::string innerName;
};
struct Column {
    int id;
    int tableId;
    std::string name;
    int addVersion;
    int delVersion;  // 0 while live
};
struct Model {
    std::vector<Table> tables;
    std::vector<Column> columns;
    std::vector<std::set<int>> linked;  // table ids per version, from version 1 at [1]

    bool liveIn(const Column& c, int version) const {
        return c.addVersion <= version && (c.delVersion == 0 || c.delVersion > version);
    }
    const Table& table(int id) const {
        for (const Table& t : tables) {
            if (t.id == id) return t;
        }
        fail("no table " + std::to_string(id));
    }
    bool nameLinked(const std::string& name, int version) const {
        for (int id : linked[version]) {
            if (table(id).name == name) return true;
        }
        return false;
    }
    bool columnLive(int tableId, const std::string& name, int version) const {
        for (const Column& c : columns) {
            if (c.tableId == tableId && c.name == name && liveIn(c, version)) return true;
        }
        return false;
    }
    // Inner names of the tables, and "table.column", of every version up to version.
    std::set<std::string> partsUpTo(int version) const {
        std::set<std::string> parts;
        for (int v = 1; v <= version; ++v) {
            for (int id : linked[v]) {
                const Table& t = table(id);
                parts.insert(t.innerName);
                for (const Column& c : columns) {
                    if (c.tableId == id && liveIn(c, v)) parts.insert(t.innerName + "." + c.name);
                }
            }
        }
        return parts;
    }
};

class Generator {
public:
    Generator(vnl::fuzz::Input& input, MetaDataManager& catalogue)
        : _in(input), _build(catalogue), _catalogue(catalogue) {}

    bool build(Model& model) {
        const int versions = 2 + _in.byte() % 3;
        model.linked.resize(1);
        for (int v = 1; v <= versions; ++v) {
            const int modelId = _build.addModelVersion(kModel).ID;
            if (g_builderFailed) return false;
            model.linked.emplace_back();
            if (v > 1) carryTables(model, v, modelId);
            const int added = (v == 1 ? 1 : 0) + _in.byte() % 3;
            for (int n = 0; n < added; ++n) addTable(model, v, modelId);
            for (int id : std::set<int>(model.linked[v])) changeColumns(model, v, modelId, id);
            if (g_builderFailed) return false;
        }
        return true;
    }

private:
    // Tables of the version before are linked again or retired; tables that
    // an earlier version retired may come back.
    void carryTables(Model& model, int v, int modelId) {
        for (const Table& t : model.tables) {
            const bool before = model.linked[v - 1].count(t.id) != 0;
            const int roll = _in.byte() % 4;
            const bool link = before ? roll != 0 : roll == 0;
            if (!link || model.nameLinked(t.name, v)) continue;
            _build.linkTable(t.id, modelId);
            model.linked[v].insert(t.id);
        }
    }

    // A table of a name the version has no table of; its inner name may be
    // one an earlier table of that name had.
    void addTable(Model& model, int v, int modelId) {
        const std::string name = kTableNames[_in.byte() % 3];
        if (model.nameLinked(name, v)) return;
        const std::string innerName = name + "_" + std::to_string(_in.byte() % 2 ? v : 1);
        const int id = _build.addTable(modelId, name, innerName, v, v);
        model.tables.push_back(Table{id, name, innerName});
        model.linked[v].insert(id);
        const int columns = 1 + _in.byte() % 3;
        for (int n = 0; n < columns; ++n) addColumn(model, v, id);
    }

    void addColumn(Model& model, int v, int tableId) {
        const std::string name = kColumnNames[_in.byte() % 3];
        if (model.columnLive(tableId, name, v)) return;
        const int id = _build.addColumn(tableId, name, name, 1 + _in.byte() % 6, v);
        model.columns.push_back(Column{id, tableId, name, v, 0});
    }

    // Columns retired in version v and columns added, perhaps under a
    // retired one's name.
    void changeColumns(Model& model, int v, int modelId, int tableId) {
        for (Column& c : model.columns) {
            if (c.tableId != tableId || !model.liveIn(c, v) || c.addVersion == v || _in.byte() % 4 != 0) continue;
            if (_catalogue.delMNormalColumnById(c.id, modelId).code != 0) g_builderFailed = true;
            c.delVersion = v;
        }
        const int added = _in.byte() % 3;
        for (int n = 0; n < added; ++n) addColumn(model, v, tableId);
    }

    vnl::fuzz::Input& _in;
    vnl::test::CatalogueBuilder _build;
    MetaDataManager& _catalogue;
};

bool exists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) std::fclose(file);
    return file != nullptr;
}

void removeFiles() {
    for (const char* path : {"VNLConfig.vnl", "VNLConfig.vnl-journal", kFile, "plant.db-journal"}) {
        if (exists(path)) std::remove(path);
    }
}

constexpr const char* kInfoTable = "T_I_EntityModelInstanceInfo";

// Every table of the file (SQLite's own and the information table aside) with its columns.
std::map<std::string, std::vector<std::string>> fileTables() {
    std::map<std::string, std::vector<std::string>> tables;
    Rows rows;
    if (!vnl::fuzz::queryFile(kFile,
                              "select m.name, p.name from sqlite_master m, pragma_table_info(m.name) p "
                              "where m.type = 'table' and m.name not like 'sqlite%' and m.name <> '" +
                                  std::string(kInfoTable) + "' order by m.name, p.cid",
                              rows)) {
        return tables;
    }
    for (const std::vector<std::string>& row : rows) tables[row[0]].push_back(row[1]);
    return tables;
}

// The rows of every table, each as the text of the columns it had.
Rows fileRows(const std::map<std::string, std::vector<std::string>>& tables) {
    Rows all;
    for (const auto& [table, columns] : tables) {
        std::string list;
        for (const std::string& column : columns) list += (list.empty() ? "\"" : ", \"") + column + "\"";
        Rows rows;
        if (!vnl::fuzz::queryFile(kFile, "select '" + table + "', " + list + " from \"" + table + "\" order by rowid",
                                  rows)) {
            all.push_back({"unreadable " + table});
        }
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
}

struct FileState {
    std::map<std::string, std::vector<std::string>> tables;
    Rows rows;
    Rows info;

    bool operator==(const FileState& other) const {
        return tables == other.tables && rows == other.rows && info == other.info;
    }
};

FileState fileState() {
    FileState state;
    state.tables = fileTables();
    state.rows = fileRows(state.tables);
    if (!vnl::fuzz::queryFile(kFile, std::string("select * from ") + kInfoTable + " order by rowid", state.info)) {
        state.info = {{"unreadable"}};
    }
    return state;
}

// A manager on a new session on the file, and the session, freed together.
struct OnFile {
    OnFile() {
        g_service->createSession(kFile, session);
        if (session != nullptr) manager = new InstanceDataManager(session, 1);
    }
    ~OnFile() {
        delete manager;
        delete session;
    }
    OnFile(const OnFile&) = delete;
    OnFile& operator=(const OnFile&) = delete;
    VNLSession* session = nullptr;
    InstanceDataManager* manager = nullptr;
};

// Makes the instance file of version: created there, or made at version 1
// and upgraded one version at a time. Returns the version the file has.
int makeFile(VNLSession* catalogue, int version, bool upgraded) {
    InstanceDataManager creator(catalogue, 0);
    IEntityModel info;
    info.Name = kModel;
    info.Version = upgraded ? 1 : version;
    info.location = kFile;
    VNLSession* made = nullptr;
    if (creator.createEntityModelInstance_Create(info, made, 1).code != 0) return 0;
    int reached = info.Version;
    {
        InstanceDataManager manager(made, 1);
        while (reached < version && manager.upgradeVersion(reached + 1).code == 0) ++reached;
    }
    delete made;
    return reached;
}

// Changes to the file before the upgrade: the first statements of the plan,
// stray tables and columns under the model's names, a row in every table.
void changeFile(vnl::fuzz::Input& in, int target) {
    if (in.byte() % 2 == 0) {
        std::list<IUpgradeStep> steps;
        {
            OnFile on;
            if (on.manager != nullptr) on.manager->planUpgrade(target, steps);
        }
        size_t keep = in.byte() % (steps.size() + 1);
        std::string sql;
        for (const IUpgradeStep& step : steps) {
            if (keep-- == 0) break;
            if (step.kind == 1 || step.kind == 2) sql += step.sql;
        }
        vnl::fuzz::execFile(kFile, sql);
    }
    const int strays = in.byte() % 3;
    for (int n = 0; n < strays; ++n) {
        const std::string table = std::string(kTableNames[in.byte() % 3]) + "_" + std::to_string(1 + in.byte() % 4);
        const std::string column = kColumnNames[in.byte() % 3];
        const std::string type = kStrayTypes[in.byte() % 7];
        if (in.byte() % 2 == 0) {
            const std::string key = in.byte() % 2 ? "ID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT" : "ID integer";
            vnl::fuzz::execFile(kFile, "CREATE TABLE " + table + "( " + key + ", " + column + " " + type + ");");
        } else {
            vnl::fuzz::execFile(kFile, "alter table " + table + " add column " + column + " " + type + ";");
        }
    }
    std::string rows;
    for (const auto& entry : fileTables()) {
        rows += "insert into \"" + entry.first + "\" default values;";
    }
    vnl::fuzz::execFile(kFile, rows);
}

std::string describe(const ISchemaDifference& d) {
    return std::to_string(d.kind) + " " + d.tableName + "." + d.columnName + " " + d.expected + "/" + d.found;
}

void checkUpgrade(const Model& model, int fileVersion, int target, const FileState& before) {
    std::list<IUpgradeStep> steps;
    ResultMsg planned;
    ResultMsg upgraded;
    {
        OnFile on;
        if (on.manager == nullptr) return;
        planned = on.manager->planUpgrade(target, steps);
        if (planned.code == 0) upgraded = on.manager->upgradeVersion(target);
    }
    if (vnl::fuzz::workBudgetSpent()) return;
    const FileState after = fileState();
    if (planned.code != 0) {
        if (!steps.empty()) fail("a refused plan has steps");
        ResultMsg refused;
        {
            OnFile on;
            if (on.manager == nullptr) return;
            refused = on.manager->upgradeVersion(target);
        }
        if (vnl::fuzz::workBudgetSpent()) return;
        if (refused.code == 0) fail("the plan refused (" + planned.message + ") but the upgrade ran");
        if (!(after == before) || !(fileState() == before)) {
            fail("a refused upgrade changed the file: " + refused.message);
        }
        return;
    }
    if (upgraded.code != 0) fail("the plan stood but the upgrade failed: " + upgraded.message);

    const std::set<std::string> earlier = model.partsUpTo(fileVersion);
    for (const IUpgradeStep& step : steps) {
        if (step.kind == 3 && earlier.count(step.tableName) != 0) fail("adopted table " + step.tableName);
        if (step.kind == 4 && earlier.count(step.tableName + "." + step.columnName) != 0) {
            fail("adopted column " + step.tableName + "." + step.columnName);
        }
    }
    // Every earlier row, with the values of the columns it had.
    if (fileRows(before.tables) != before.rows) fail("rows changed in the upgrade");

    std::list<ISchemaDifference> differences;
    IEntityModel recorded;
    {
        OnFile on;
        if (on.manager == nullptr) return;
        const ResultMsg checked = on.manager->checkInstance(differences);
        if (vnl::fuzz::workBudgetSpent()) return;
        if (checked.code != 0) fail("check failed after an upgrade: " + checked.message);
        on.manager->getEntityModelInstanceInfo(recorded);
    }
    if (recorded.Version != target) fail("the file records version " + std::to_string(recorded.Version));
    for (const ISchemaDifference& d : differences) {
        // Only parts the file had before may be foreign to the target version.
        const auto table = before.tables.find(d.tableName);
        const bool strayTable = d.kind == 4 && table != before.tables.end();
        const bool strayColumn = d.kind == 5 && table != before.tables.end() &&
                                 std::count(table->second.begin(), table->second.end(), d.columnName) != 0;
        if (!strayTable && !strayColumn) fail("check after the upgrade: " + describe(d));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vnl::fuzz::setUpProcess();
    g_service = new VNLService();
    vnl::test::CatalogueBuilder::onFailure(builderFailed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vnl::fuzz::startInput();
    g_builderFailed = false;
    removeFiles();
    vnl::fuzz::Input input(data, size);

    VNLSession* catalogue = nullptr;
    g_service->createSession(g_service->catalogPath(), catalogue);
    if (catalogue == nullptr) return 0;
    Model model;
    bool built = false;
    {
        MetaDataManager meta(catalogue);
        built = meta.createMetaDataDBTables().code == 0 && Generator(input, meta).build(model);
        if (built) {
            const int last = static_cast<int>(model.linked.size()) - 1;
            const int wanted = 1 + input.byte() % (last - 1);
            const int fileVersion = makeFile(catalogue, wanted, input.byte() % 2 == 0);
            if (fileVersion > 0 && fileVersion < last) {
                const int target = fileVersion + 1 + input.byte() % (last - fileVersion);
                changeFile(input, target);
                const FileState before = fileState();
                checkUpgrade(model, fileVersion, target, before);
            }
        }
    }
    delete catalogue;
    if (!built && !g_builderFailed && !vnl::fuzz::workBudgetSpent()) fail("the catalogue could not be made");
    return 0;
}
