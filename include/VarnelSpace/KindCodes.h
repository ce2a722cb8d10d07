#pragma once

/// @file
/// The int codes the records and modes carry, by name. Records keep their int
/// fields; these constants say what each value means.

namespace VarnelSpace {

/// MNormalColumn::DataType and ITableData::columnTypes.
namespace ColumnKindCode {
constexpr int Integer = 1;      ///< integer
constexpr int Text = 2;         ///< text
constexpr int Real = 3;         ///< real
constexpr int BlobOfKind4 = 4;  ///< 4 and 5: kinds an instance database stores as blobs
constexpr int BlobOfKind5 = 5;  ///< kind 5, stored as a blob
constexpr int Blob = 6;         ///< an array of doubles
}  // namespace ColumnKindCode

/// IUpgradeStep::kind.
namespace UpgradeStepKind {
constexpr int CreateTable = 1;    ///< create table
constexpr int AddColumn = 2;      ///< add column
constexpr int AdoptTable = 3;     ///< a table an interrupted upgrade left, taken as it is
constexpr int AdoptColumn = 4;    ///< a column an interrupted upgrade left, taken as it is
constexpr int RecordVersion = 5;  ///< record version
}  // namespace UpgradeStepKind

/// ISchemaDifference::kind.
namespace SchemaDifferenceKind {
constexpr int TableMissing = 1;         ///< table missing
constexpr int ColumnMissing = 2;        ///< column missing
constexpr int TypeDiffers = 3;          ///< type differs
constexpr int ExtraTable = 4;           ///< a table the version lacks
constexpr int ExtraColumn = 5;          ///< a column the version lacks
constexpr int ManyInformationRows = 6;  ///< the information table holds more than one row
}  // namespace SchemaDifferenceKind

/// IVersionChange::kind.
namespace VersionChangeKind {
constexpr int TableAdded = 1;     ///< table added
constexpr int TableRemoved = 2;   ///< table removed
constexpr int ColumnAdded = 3;    ///< column added
constexpr int ColumnRemoved = 4;  ///< column removed
constexpr int ColumnChanged = 5;  ///< column changed
constexpr int TableChanged = 6;   ///< table changed
}  // namespace VersionChangeKind

/// The cacheMode of an InstanceDataManager.
namespace CacheMode {
constexpr int OnDemand = 0;    ///< the metadata cache is loaded by initialMetaDataCache
constexpr int LoadAtOnce = 1;  ///< load at once
}  // namespace CacheMode

/// The mode of a LogManager.
namespace LogMode {
constexpr int OwnFiles = 1;  ///< log files of its own in the folder DB_Log
constexpr int Forward = 2;   ///< every entry to the diagnostic logger
}  // namespace LogMode

}  // namespace VarnelSpace
