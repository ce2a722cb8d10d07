#include "VarnelSpace/StringHelper.h"
#include "instance/ColumnTypes.h"
#include "sql/ColumnKind.h"


namespace vnl::instance {
namespace {

using VarnelSpace::StringHelper;
using vnl::sql::ColumnKind;

// Integer, text and real columns read the same in both statements.
bool appendScalarType(std::string& out, ColumnKind kind, int maxLength, int numPresision) {
    switch (kind) {
        case ColumnKind::Integer:
            out += " integer(" + StringHelper::int2String(numPresision) + ")";
            return true;
        case ColumnKind::Text:
            out += " varchar(" + StringHelper::int2String(maxLength) + ")";
            return true;
        case ColumnKind::Real:
            out += " real(" + StringHelper::int2String(maxLength) + "," +
                   StringHelper::int2String(numPresision) + ")";
            return true;
        default:
            return false;
    }
}

}  // namespace

void appendCreateColumnType(std::string& out, int dataType, int maxLength, int numPresision) {
    const ColumnKind kind = vnl::sql::kindOf(dataType);
    if (appendScalarType(out, kind, maxLength, numPresision)) return;
    if (kind == ColumnKind::Blob) out += "  BLOB ";
}

void appendAddColumnType(std::string& out, int dataType, int maxLength, int numPresision) {
    const ColumnKind kind = vnl::sql::kindOf(vnl::sql::asInstanceColumnCode(dataType));
    if (appendScalarType(out, kind, maxLength, numPresision)) return;
    if (kind == ColumnKind::Blob) out += " blob ";
}

}  // namespace vnl::instance
