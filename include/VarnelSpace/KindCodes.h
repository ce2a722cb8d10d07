#pragma once

// The int codes the records and modes carry, by name. Records keep their int
// fields; these constants say what each value means.

namespace VarnelSpace {

// MNormalColumn::DataType and ITableData::columnTypes.
namespace ColumnKindCode {
constexpr int Integer = 1;
constexpr int Text = 2;
constexpr int Real = 3;
constexpr int BlobOfKind4 = 4;  // 4 and 5: kinds an instance database stores as blobs
constexpr int BlobOfKind5 = 5;
constexpr int Blob = 6;  // an array of doubles
}  // namespace ColumnKindCode

// IUpgradeStep::kind.
namespace UpgradeStepKind {
constexpr int CreateTable = 1;
constexpr int AddColumn = 2;
constexpr int AdoptTable = 3;   // a table an interrupted upgrade left, taken as it is
constexpr int AdoptColumn = 4;  // a column an interrupted upgrade left, taken as it is
constexpr int RecordVersion = 5;
}  // namespace UpgradeStepKind

// ISchemaDifference::kind.
namespace SchemaDifferenceKind {
constexpr int TableMissing = 1;
constexpr int ColumnMissing = 2;
constexpr int TypeDiffers = 3;
constexpr int ExtraTable = 4;   // a table the version lacks
constexpr int ExtraColumn = 5;  // a column the version lacks
constexpr int ManyInformationRows = 6;  // the information table holds more than one row
}  // namespace SchemaDifferenceKind

// IVersionChange::kind.
namespace VersionChangeKind {
constexpr int TableAdded = 1;
constexpr int TableRemoved = 2;
constexpr int ColumnAdded = 3;
constexpr int ColumnRemoved = 4;
constexpr int ColumnChanged = 5;
constexpr int TableChanged = 6;
}  // namespace VersionChangeKind

// The cacheMode of an InstanceDataManager.
namespace CacheMode {
constexpr int OnDemand = 0;  // the metadata cache is loaded by initialMetaDataCache
constexpr int LoadAtOnce = 1;
}  // namespace CacheMode

// The mode of a LogManager.
namespace LogMode {
constexpr int OwnFiles = 1;  // log files of its own in the folder DB_Log
constexpr int Forward = 2;   // every entry to the diagnostic logger
}  // namespace LogMode

}  // namespace VarnelSpace
