#include "instance/ColumnTypes.h"

#include "VarnelSpace/StringHelper.h"

namespace vnl::instance {
namespace {

using VarnelSpace::StringHelper;

// Integer, text and real columns read the same in both statements.
bool appendScalarType(std::string& out, int dataType, int maxLength, int numPresision) {
    switch (dataType) {
        case 1:
            out += " integer(" + StringHelper::int2String(numPresision) + ")";
            return true;
        case 2:
            out += " varchar(" + StringHelper::int2String(maxLength) + ")";
            return true;
        case 3:
            out += " real(" + StringHelper::int2String(maxLength) + "," +
                   StringHelper::int2String(numPresision) + ")";
            return true;
        default:
            return false;
    }
}

}  // namespace

void appendCreateColumnType(std::string& out, int dataType, int maxLength, int numPresision) {
    if (appendScalarType(out, dataType, maxLength, numPresision)) return;
    if (dataType == 6) out += "  BLOB ";
}

void appendAddColumnType(std::string& out, int dataType, int maxLength, int numPresision) {
    if (dataType == 4 || dataType == 5) dataType = 6;
    if (appendScalarType(out, dataType, maxLength, numPresision)) return;
    if (dataType == 6) out += " blob ";
}

}  // namespace vnl::instance
