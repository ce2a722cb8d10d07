// Compares an instance file's schema, as SQLite records it, with the
// metadata of the model version its information row names. Tables and
// columns that an earlier version of the model had are not reported: the
// upgrade is additive and keeps what a later version retired.

#include <algorithm>
#include <climits>
#include <unordered_set>
#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"
#include "instance/CatalogueSession.h"
#include "catalogue/VersionIdentity.h"
#include "instance/FileSchema.h"
#include "instance/FileSchemaIndex.h"
#include "instance/UpgradeHistory.h"
#include "instance/SchemaStatements.h"
#include "platform/HostText.h"
#include "sql/NoSession.h"
#include "sql/Query.h"

namespace VarnelSpace {
namespace {

using vnl::instance::declaredName;
using vnl::instance::FileColumn;
using vnl::instance::FileTable;

constexpr const char* kInfoTable = "T_I_EntityModelInstanceInfo";

ISchemaDifference difference(int kind, std::string table, std::string column = "", std::string expected = "",
                             std::string found = "") {
    ISchemaDifference made;
    made.kind = kind;
    made.tableName = std::move(table);
    made.columnName = std::move(column);
    made.expected = std::move(expected);
    made.found = std::move(found);
    return made;
}

MNormalColumn asBlob(MNormalColumn column) {
    column.DataType = 6;
    return column;
}

// The declared type instance creation gives the column (kinds 4 and 5 as blobs).
std::string typeAtCreation(const MNormalColumn& column) {
    const bool blobKind = column.DataType == 4 || column.DataType == 5;
    return vnl::instance::createdDeclaredType(blobKind ? asBlob(column) : column);
}

// Creation, the upgrade's CREATE TABLE (kinds as given) and its column adder
// each declare a column; a file made by any of them is right.
bool declaredByTheLibrary(const MNormalColumn& column, const std::string& found) {
    using vnl::instance::sameSqlName;
    return sameSqlName(found, typeAtCreation(column)) ||
           sameSqlName(found, vnl::instance::createdDeclaredType(column)) ||
           sameSqlName(found, vnl::instance::addedDeclaredType(column));
}

class SchemaComparison {
public:
    SchemaComparison(const MMetaDataSet& version, const std::vector<FileTable>& file,
                     std::list<ISchemaDifference>& differences)
        : _version(version), _versionLookup(version), _file(file), _fileIndex(file), _differences(differences) {}

    // The version's tables in its order, each with its columns; then the
    // file's tables that the version lacks.
    void run() {
        std::unordered_set<const FileTable*> known;
        for (const MTable& table : _version.tableList) {
            const FileTable* found = _fileIndex.find(declaredName(table.innerName, table.Name));
            if (found == nullptr) {
                _differences.push_back(difference(1, table.innerName));
                continue;
            }
            known.insert(found);
            compareColumns(table, *found);
        }
        for (const FileTable& table : _file) {
            if (known.count(&table) != 0 || vnl::instance::isSqliteTable(table.name) ||
                vnl::instance::sameSqlName(table.name, kInfoTable)) {
                continue;
            }
            _differences.push_back(difference(4, table.name));
        }
    }

private:
    void compareColumns(const MTable& table, const FileTable& inFile) {
        std::unordered_set<const FileColumn*> known;
        for (const MNormalColumn* listed : _versionLookup.columnsOf(table.ID)) {
            const MNormalColumn& column = *listed;
            const FileColumn* found = vnl::instance::findColumn(inFile, declaredName(column.innerName, column.Name));
            if (found == nullptr) {
                _differences.push_back(difference(2, table.innerName, column.innerName, typeAtCreation(column)));
                continue;
            }
            known.insert(found);
            if (!declaredByTheLibrary(column, found->declaredType)) {
                _differences.push_back(
                    difference(3, table.innerName, column.innerName, typeAtCreation(column), found->declaredType));
            }
        }
        for (const FileColumn& column : inFile.columns) {
            if (known.count(&column) != 0 || vnl::instance::isIdColumn(column.name)) continue;
            _differences.push_back(difference(5, table.innerName, column.name, "", column.declaredType));
        }
    }

    const MMetaDataSet& _version;
    const vnl::catalogue::VersionLookup _versionLookup;
    const std::vector<FileTable>& _file;
    const vnl::instance::FileTableIndex _fileIndex;
    std::list<ISchemaDifference>& _differences;
};

// Whether an earlier version had the table or column a difference names:
// an upgrade adds and never drops, so a file upgraded past a version that
// retired them keeps them.
bool anEarlierVersionHad(const vnl::instance::EarlierNames& earlier, const ISchemaDifference& d) {
    if (d.kind == 4) return earlier.tableVersion(d.tableName).has_value();
    if (d.kind == 5) return earlier.columnVersion(d.tableName, d.columnName).has_value();
    return false;
}

bool namesWhatTheVersionLacks(const ISchemaDifference& d) { return d.kind == 4 || d.kind == 5; }

bool describes(const MMetaDataSet& metaData, const IEntityModel& recorded) {
    return metaData.entityModel.ID > 0 && metaData.entityModel.Version == recorded.Version &&
           metaData.entityModel.Name == recorded.Name;
}

}  // namespace

ResultMsg InstanceDataManager::checkInstance(std::list<ISchemaDifference>& differences) {
    // Code 0 would read as "the file matches".
    if (_pSession == nullptr) return vnl::sql::noSession(1);

    IEntityModel recorded;
    recorded.Version = INT_MIN;  // stays when the table has no row
    ResultMsg read = getEntityModelInstanceInfo(recorded);
    if (read.code != 0 || recorded.Version == INT_MIN) {
        return ResultMsg{read.code != 0 ? read.code : 1, "未找到当前EntityModel的信息"};
    }

    if (metaDataCache.tableList.empty()) {
        ResultMsg loaded = initialMetaDataCache();
        if (loaded.code != 0) return loaded;
    }
    // The cache may follow another version than the file records now.
    MMetaDataSet readNow;
    const MMetaDataSet* version = &metaDataCache;
    if (!describes(metaDataCache, recorded)) {
        // Stored names are UTF-8; the catalogue reader takes the host's narrow text.
        const std::string modelName = vnl::platform::utf8ToHost(recorded.Name);
        ResultMsg opened = vnl::instance::withCatalogue(_pSession, [&](MetaDataManager& reader) {
            ResultMsg snapshot = reader.getMetaDataByVersion(recorded.Version, modelName, readNow);
            if (snapshot.code != 0) return ResultMsg{snapshot.code, "读取目录失败：" + snapshot.message};
            if (readNow.entityModel.ID <= 0) {
                return ResultMsg{
                    1, "目录中没有实例文件记录的版本：" + modelName + " " + StringHelper::int2String(recorded.Version)};
            }
            return ResultMsg{};
        });
        if (opened.code != 0) return opened;
        if (readNow.entityModel.ID <= 0) return ResultMsg{1, opened.message};
        version = &readNow;
    }

    std::vector<FileTable> file;
    ResultMsg schema = vnl::instance::readFileSchema(_pSession, file);
    if (schema.code != 0) return schema;
    std::list<ISchemaDifference> found;
    // The reader keeps the last of several information rows, the upgrade
    // records its version in the row with ID 1: with more than one row the
    // recorded version is in doubt.
    int infoRows = 0;
    ResultMsg counted;
    vnl::sql::forEachRow(_pSession, std::string("select count(*) from ") + kInfoTable, counted,
                         [&](ResultSetI& row) { infoRows = row.getInt(1); });
    if (counted.code != 0) return counted;
    if (infoRows > 1) found.push_back(difference(6, kInfoTable, "", "1", StringHelper::int2String(infoRows)));
    SchemaComparison(*version, file, found).run();

    // Parts the version lacks may be ones an earlier version retired; the
    // catalogue is read for them only when there are such parts.
    if (std::any_of(found.begin(), found.end(), namesWhatTheVersionLacks)) {
        vnl::instance::EarlierNames earlier;
        ResultMsg earlierRead = vnl::instance::withCatalogue(_pSession, [&](MetaDataManager& reader) {
            return vnl::instance::readEarlierNames(reader, recorded.Name, recorded.Version - 1, earlier);
        });
        if (earlierRead.code != 0) return earlierRead;
        found.remove_if([&](const ISchemaDifference& d) { return anEarlierVersionHad(earlier, d); });
    }
    differences.splice(differences.end(), found);
    return ResultMsg{};
}

}  // namespace VarnelSpace
