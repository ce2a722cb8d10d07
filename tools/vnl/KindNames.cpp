#include "KindNames.h"

#include <VarnelSpace/KindCodes.h>

namespace vnl::tool {
namespace {

// A code the tool has no word for is shown with its number.
std::string unnamed(const char* what, int kind) { return std::string(what) + " " + std::to_string(kind); }

}  // namespace

std::string columnKindName(int dataType) {
    namespace kind = VarnelSpace::ColumnKindCode;
    switch (dataType) {
        case kind::Integer:
            return "integer";
        case kind::Text:
            return "text";
        case kind::Real:
            return "real";
        case kind::BlobOfKind4:
            return "blob(4)";
        case kind::BlobOfKind5:
            return "blob(5)";
        case kind::Blob:
            return "blob";
        default:
            return unnamed("kind", dataType);
    }
}

std::string stepName(int kind) {
    namespace step = VarnelSpace::UpgradeStepKind;
    switch (kind) {
        case step::CreateTable:
            return "create table";
        case step::AddColumn:
            return "add column";
        case step::AdoptTable:
            return "adopt table";
        case step::AdoptColumn:
            return "adopt column";
        case step::RecordVersion:
            return "record version";
        default:
            return unnamed("step", kind);
    }
}

std::string differenceName(int kind) {
    namespace difference = VarnelSpace::SchemaDifferenceKind;
    switch (kind) {
        case difference::TableMissing:
            return "table missing";
        case difference::ColumnMissing:
            return "column missing";
        case difference::TypeDiffers:
            return "declared type differs";
        case difference::ExtraTable:
            return "table the version lacks";
        case difference::ExtraColumn:
            return "column the version lacks";
        case difference::ManyInformationRows:
            return "more than one information row";
        default:
            return unnamed("difference", kind);
    }
}

std::string changeName(int kind) {
    namespace change = VarnelSpace::VersionChangeKind;
    switch (kind) {
        case change::TableAdded:
            return "table added";
        case change::TableRemoved:
            return "table removed";
        case change::ColumnAdded:
            return "column added";
        case change::ColumnRemoved:
            return "column removed";
        case change::ColumnChanged:
            return "column changed";
        case change::TableChanged:
            return "table changed";
        default:
            return unnamed("change", kind);
    }
}

}  // namespace vnl::tool
