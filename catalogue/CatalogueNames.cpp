#include "catalogue/CatalogueNames.h"

#include "VarnelSpace/StringHelper.h"
#include "platform/HostText.h"
#include "sql/StatementText.h"

namespace vnl::catalogue {

using VarnelSpace::StringHelper;

std::string nameLiteral(const std::string& gbkName) {
    std::string literal;
    vnl::sql::appendTextLiteral(literal, vnl::platform::hostToUtf8(gbkName));
    return literal;
}

std::string innerNameOrDefault(std::string innerName, const std::string& name, int version) {
    StringHelper::TrimLeftSpace(innerName);
    StringHelper::TrimRightSpace(innerName);
    if (innerName.empty()) innerName = name + "_" + StringHelper::int2String(version);
    return innerName;
}

}  // namespace vnl::catalogue
