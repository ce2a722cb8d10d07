#pragma once

/// @file
/// Plain records that cross the library's boundary. Records beginning with M
/// describe catalogue rows, records beginning with I instance databases and
/// their rows. Strings are narrow text as handed in; no record converts.

#include <list>
#include <string>

namespace VarnelSpace {

/// The common leading part of the catalogue records.
///
/// Texts are GBK when handed in and UTF-8 (as stored) when read back, so a record
/// read back is converted (StringHelper::UTF8ToGBK) before it is handed in again.
struct MObject {
    int ID = 0;  ///< row id of the catalogue row; 0 or less means no row
    std::string Name;         ///< the name hosts know it by
    int Version = 0;          ///< the model version the row belongs to
    std::string Description;  ///< free text, only stored
    std::string DisplayName;  ///< free text, only stored
};

/// One version of one entity model (a row of T_M_EntityModel).
struct MEntityModel : MObject {
    int Type = 0;             ///< the model's kind, only stored; cannot change once written
    int isVersionLocked = 0;  ///< 1 when locked: instance files are made from it, its parts stay
    int isDeleted = 0;        ///< only stored
    int isReleased = 0;       ///< 1 when released: the version can no longer be deleted
};

/// One catalogue table (a row of T_M_EntityTable).
struct MTable : MObject {
    int T_M_EntityModelID = -1;  ///< the version row that owns the table
    int isDeleted = 0;           ///< 1 leaves the table out of its owner's table list
    int addVersion = 0;          ///< the version that added the table
    int delVersion = 0;          ///< the version that retired it; 0 while live
    std::string innerName;       ///< the table's name in instance files (Name + "_" + Version when empty)
    int countType = 0;           ///< only stored
};

/// One catalogue column (a row of T_M_NormalColumn).
///
/// Only DataType, MaxLength, NumPresision, innerName and the versions shape the
/// instance column; the other flags are stored and read back, never applied.
struct MNormalColumn : MObject {
    int isDeleted = 0;               ///< read only by the fallback of getMNormalColumnListByEntityModelId
    int addVersion = 0;              ///< the version that added the column
    int delVersion = 0;              ///< the version that retired it; 0 while live
    std::string innerName;           ///< the column's name in instance files (Name + "_" + Version when empty)
    int T_M_EntityModelID = -1;      ///< read back only; never written by addMNormalColumn
    std::string DefaultValue;        ///< only stored
    int DataType = -1;  ///< column kind: 1 integer, 2 text, 3 real, 4/5/6 blob
    int isIndex = 0;                 ///< only stored: no index is made
    int isOnly = 0;                  ///< only stored: no unique constraint is made
    int isAutoIncrement = 0;         ///< only stored
    int MaxLength = 256;             ///< varchar(MaxLength) for text, real(MaxLength,NumPresision) for real
    int MinLength = 0;               ///< only stored
    int NumLength = 10;              ///< only stored
    int NumPresision = 3;            ///< integer(NumPresision) for integer; the scale of real
    int T_M_EntityViewID = -1;       ///< only stored
    int T_M_EntityTableID = -1;      ///< the table the column belongs to
    int isFindKey = 0;               ///< only stored
    int interfaceAttrType = 0;       ///< only stored
    int FkType = 0;                  ///< only stored: no foreign key is made
    int FkTableID = -1;              ///< only stored
};

/// One folder of a model version (a row of T_M_Folder).
struct MFolder : MObject {
    int folderType = 1;          ///< only stored
    int T_M_FolderID = -1;       ///< parent folder
    int T_M_EntityModelID = -1;  ///< model version row
};

/// A table together with the folder it is placed in.
struct MTableOfFolder : MTable {
    int T_M_FolderID = -1;  ///< the folder the table is placed in
};

/// The metadata of one model version.
struct MMetaDataSet {
    int ID = -1;                          ///< not used by the library
    std::list<MTable> tableList;          ///< the version's tables
    std::list<MNormalColumn> columnList;  ///< the live columns of those tables
    MEntityModel entityModel;             ///< the version's row
};

/// The information record of an instance database.
///
/// Texts are GBK when handed to createEntityModelInstance_Create and UTF-8 (as
/// stored) when read back.
struct IEntityModel {
    std::string Name = "new entity model";  ///< the model the file follows
    int Version = 0;                        ///< the model version the file follows
    std::string type;                       ///< only stored
    std::string description;                ///< only stored
    int reserved1 = 0;  ///< kept for layout; no operation uses it
    int reserved2 = 0;  ///< kept for layout; no operation uses it
    int isEncrypted = 0;                    ///< only stored: nothing is encrypted
    std::string location;  ///< path of the instance database file
    std::string CheckCode;     ///< read back only: always "待确定加密方案"
    std::string MProjectGUID;  ///< only stored
    std::string M_VNSVersion;  ///< only stored
};

/// One row of any table, with room for 80 columns.
///
/// Entry i of the three arrays describes one cell: name, kind and value as text.
struct ITableData {
    static constexpr int kMaxColumns = 80;  ///< the number of entries of each array
    std::string tableName;                  ///< the table, pasted into SQL as it is
    std::string columnNames[kMaxColumns];   ///< column names, pasted into SQL as they are
    int columnTypes[kMaxColumns] = {};  ///< 1 and 3 numeric, 2 text, 6 blob
    std::string columnValues[kMaxColumns];  ///< values as text: GBK going in, UTF-8 coming out
    int columnCount = -1;  ///< used entries; -1 means not filled

    /// A copy holds every entry. Entries empty on both sides are skipped
    /// rather than copied one by one: a row of a few columns is copied in a
    /// fraction of the time of all 160 texts.
    ITableData() = default;
    /// Copies every entry.
    ITableData(const ITableData& other) { assignFrom(other); }
    /// Copies every entry.
    ITableData& operator=(const ITableData& other) {
        if (this != &other) assignFrom(other);
        return *this;
    }
    /// Moves every entry.
    ITableData(ITableData&&) noexcept = default;
    /// Moves every entry.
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

/// One condition of a WHERE clause: columnName + operation + value + connector.
///
/// The four texts are pasted side by side with nothing between them: a text value
/// is quoted by the caller ("'pump'", in UTF-8 to match stored text), and the
/// connector carries its spaces (" and ", not "and").
struct IQueryCondition {
    std::string columnName;  ///< the column, as stored
    std::string operation;   ///< an SQL operator such as "=", ">=", " like "
    std::string value;      ///< already in SQL form
    std::string connector;  ///< joins the next condition; empty on the last
};

/// Ordering of a row query: " order by " + orderColumn + " " + orderDirection.
struct IOrderClause {
    std::string orderDirection;  ///< "asc", "desc" or empty
    std::string orderColumn;     ///< the column, as stored
};

/// One step of a version upgrade, as planUpgrade reports it.
struct IUpgradeStep {
    int kind = 0;            ///< 1 create table, 2 add column, 3 adopt table, 4 adopt column, 5 record version
    std::string tableName;   ///< inner name of the table, as stored
    std::string columnName;  ///< inner name of the column, as stored; empty for table steps and kind 5
    std::string sql;         ///< the statement the step runs; empty for kinds 3 and 4
};

/// One difference between an instance file's schema and its version's metadata.
struct ISchemaDifference {
    /// 1 table missing, 2 column missing, 3 declared type differs, 4 table the
    /// version lacks, 5 column the version lacks, 6 the information table
    /// holds more than one row (its name in tableName)
    int kind = 0;
    std::string tableName;   ///< inner name, as stored
    std::string columnName;  ///< inner name, as stored; empty for kinds 1, 4 and 6
    std::string expected;    ///< declared type the version gives (kinds 2 and 3); "1" for kind 6
    std::string found;       ///< declared type in the file (kinds 3 and 5); the number of rows for kind 6
};

/// One change between two versions of a model.
struct IVersionChange {
    int kind = 0;              ///< 1 table added, 2 table removed, 3 column added, 4 column removed, 5 column changed, 6 table changed
    std::string tableName;     ///< Name, as stored
    std::string tableInnerName;  ///< innerName, as stored
    std::string columnName;    ///< Name, as stored; empty for table changes
    std::string columnInnerName;  ///< innerName, as stored; empty for table changes
    std::string detail;        ///< kinds 5 and 6: each changed field as "Field: old -> new", joined by "; "
};

}  // namespace VarnelSpace

namespace VarnelSpace {

/// One column of a table of an instance file, as SQLite records it.
struct IFileColumn {
    int position = 0;          ///< from 0, in the order of the table's definition
    std::string name;          ///< as stored
    std::string declaredType;  ///< as the CREATE TABLE or ALTER TABLE wrote it; empty when none
    int isPrimaryKey = 0;      ///< 1 for the column of the primary key (ID)
};

/// One table of an instance file with its columns, as SQLite records it.
struct IFileTable {
    std::string name;  ///< as stored
    std::list<IFileColumn> columns;  ///< in the order of the table's definition
};

}  // namespace VarnelSpace
