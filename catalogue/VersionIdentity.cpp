#include "catalogue/VersionIdentity.h"

namespace vnl::catalogue {

using VarnelSpace::MTable;

const MTable* tableWithId(const std::list<MTable>& tables, int id) {
    for (const MTable& table : tables) {
        if (table.ID == id) return &table;
    }
    return nullptr;
}

const MTable* sameTable(const std::list<MTable>& tables, const MTable& wanted) {
    for (const MTable& table : tables) {
        if (table.Name == wanted.Name && table.addVersion == wanted.addVersion) return &table;
    }
    return nullptr;
}

}  // namespace vnl::catalogue
