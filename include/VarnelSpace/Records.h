#pragma once

// Plain records that cross the library's boundary. Records beginning with M
// describe catalogue rows, records beginning with I instance databases and
// their rows. Strings are narrow text as handed in; no record converts.

#include <list>
#include <string>

namespace VarnelSpace {

// The common leading part of the catalogue records.
struct MObject {
    int ID = 0;  // row id of the catalogue row; 0 or less means no row
    std::string Name;
    int Version = 0;
    std::string Description;
    std::string DisplayName;
};

// One version of one entity model (a row of T_M_EntityModel).
struct MEntityModel : MObject {
    int Type = 0;
    int isVersionLocked = 0;
    int isDeleted = 0;
    int isReleased = 0;
};

// One catalogue table (a row of T_M_EntityTable).
struct MTable : MObject {
    int T_M_EntityModelID = -1;
    int isDeleted = 0;
    int addVersion = 0;
    int delVersion = 0;
    std::string innerName;
    int countType = 0;
};

// One catalogue column (a row of T_M_NormalColumn).
struct MNormalColumn : MObject {
    int isDeleted = 0;
    int addVersion = 0;
    int delVersion = 0;
    std::string innerName;
    int T_M_EntityModelID = -1;
    std::string DefaultValue;
    int DataType = -1;  // column kind: 1 integer, 2 text, 3 real, 4/5/6 blob
    int isIndex = 0;
    int isOnly = 0;
    int isAutoIncrement = 0;
    int MaxLength = 256;
    int MinLength = 0;
    int NumLength = 10;
    int NumPresision = 3;
    int T_M_EntityViewID = -1;
    int T_M_EntityTableID = -1;
    int isFindKey = 0;
    int interfaceAttrType = 0;
    int FkType = 0;
    int FkTableID = -1;
};

// One folder of a model version (a row of T_M_Folder).
struct MFolder : MObject {
    int folderType = 1;
    int T_M_FolderID = -1;       // parent folder
    int T_M_EntityModelID = -1;  // model version row
};

// A table together with the folder it is placed in.
struct MTableOfFolder : MTable {
    int T_M_FolderID = -1;
};

// The metadata of one model version.
struct MMetaDataSet {
    int ID = -1;
    std::list<MTable> tableList;
    std::list<MNormalColumn> columnList;
    MEntityModel entityModel;
};

// The information record of an instance database.
struct IEntityModel {
    std::string Name = "new entity model";
    int Version = 0;
    std::string type;
    std::string description;
    int reserved1 = 0;  // kept for layout; no operation uses it
    int reserved2 = 0;  // kept for layout; no operation uses it
    int isEncrypted = 0;
    std::string location;  // path of the instance database file
    std::string CheckCode;
    std::string MProjectGUID;
    std::string M_VNSVersion;
};

// One row of any table, with room for 80 columns.
struct ITableData {
    static constexpr int kMaxColumns = 80;
    std::string tableName;
    std::string columnNames[kMaxColumns];
    int columnTypes[kMaxColumns] = {};  // 1 and 3 numeric, 2 text, 6 blob
    std::string columnValues[kMaxColumns];
    int columnCount = -1;  // used entries; -1 means not filled

    // A copy holds every entry. Entries empty on both sides are skipped
    // rather than copied one by one: a row of a few columns is copied in a
    // fraction of the time of all 160 texts.
    ITableData() = default;
    ITableData(const ITableData& other) { assignFrom(other); }
    ITableData& operator=(const ITableData& other) {
        if (this != &other) assignFrom(other);
        return *this;
    }
    ITableData(ITableData&&) noexcept = default;
    ITableData& operator=(ITableData&&) noexcept = default;
    ~ITableData() = default;

private:
    void assignFrom(const ITableData& other) {
        tableName = other.tableName;
        for (int j = 0; j < kMaxColumns; ++j) {
            if (!other.columnNames[j].empty() || !columnNames[j].empty()) columnNames[j] = other.columnNames[j];
            if (!other.columnValues[j].empty() || !columnValues[j].empty()) columnValues[j] = other.columnValues[j];
            columnTypes[j] = other.columnTypes[j];
        }
        columnCount = other.columnCount;
    }
};

// One condition of a WHERE clause: columnName + operation + value + connector.
struct IQueryCondition {
    std::string columnName;
    std::string operation;
    std::string value;      // already in SQL form
    std::string connector;  // joins the next condition; empty on the last
};

// Ordering of a row query: " order by " + orderColumn + " " + orderDirection.
struct IOrderClause {
    std::string orderDirection;
    std::string orderColumn;
};

// One step of a version upgrade, as planUpgrade reports it.
struct IUpgradeStep {
    int kind = 0;            // 1 create table, 2 add column, 3 adopt table, 4 adopt column, 5 record version
    std::string tableName;   // inner name of the table, as stored
    std::string columnName;  // inner name of the column, as stored; empty for table steps and kind 5
    std::string sql;         // the statement the step runs; empty for kinds 3 and 4
};

// One difference between an instance file's schema and its version's metadata.
struct ISchemaDifference {
    // 1 table missing, 2 column missing, 3 declared type differs, 4 table the
    // version lacks, 5 column the version lacks, 6 the information table
    // holds more than one row (its name in tableName)
    int kind = 0;
    std::string tableName;   // inner name, as stored
    std::string columnName;  // inner name, as stored; empty for kinds 1, 4 and 6
    std::string expected;    // declared type the version gives (kinds 2 and 3); "1" for kind 6
    std::string found;       // declared type in the file (kinds 3 and 5); the number of rows for kind 6
};

// One change between two versions of a model.
struct IVersionChange {
    int kind = 0;              // 1 table added, 2 table removed, 3 column added, 4 column removed, 5 column changed, 6 table changed
    std::string tableName;     // Name, as stored
    std::string tableInnerName;
    std::string columnName;    // Name, as stored; empty for table changes
    std::string columnInnerName;
    std::string detail;        // kinds 5 and 6: each changed field as "Field: old -> new", joined by "; "
};

}  // namespace VarnelSpace

namespace VarnelSpace {

// One column of a table of an instance file, as SQLite records it.
struct IFileColumn {
    int position = 0;          // from 0, in the order of the table's definition
    std::string name;          // as stored
    std::string declaredType;  // as the CREATE TABLE or ALTER TABLE wrote it; empty when none
    int isPrimaryKey = 0;
};

// One table of an instance file with its columns, as SQLite records it.
struct IFileTable {
    std::string name;  // as stored
    std::list<IFileColumn> columns;
};

}  // namespace VarnelSpace
