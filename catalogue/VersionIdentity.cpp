#include "catalogue/VersionIdentity.h"

namespace vnl::catalogue {

using VarnelSpace::MNormalColumn;
using VarnelSpace::MTable;

namespace {

// Each text with its length first, so that no two different parts make one key.
void appendPart(std::string& key, const std::string& part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
}

std::string tableIdentity(const MTable& table) {
    std::string key;
    appendPart(key, table.Name);
    key += std::to_string(table.addVersion);
    return key;
}

}  // namespace

VersionLookup::VersionLookup(const std::list<MTable>& tables, const std::list<MNormalColumn>& columns) {
    // emplace keeps the first of equal keys, as a scan in list order finds it.
    for (const MTable& table : tables) {
        _byId.emplace(table.ID, &table);
        _byIdentity.emplace(tableIdentity(table), &table);
        _byName.emplace(table.Name, &table);
    }
    for (const MNormalColumn& column : columns) _columnsByTable[column.T_M_EntityTableID].push_back(&column);
}

const MTable* VersionLookup::tableWithId(int id) const {
    auto found = _byId.find(id);
    return found != _byId.end() ? found->second : nullptr;
}

const MTable* VersionLookup::sameTable(const MTable& wanted) const {
    auto found = _byIdentity.find(tableIdentity(wanted));
    return found != _byIdentity.end() ? found->second : nullptr;
}

const MTable* VersionLookup::firstNamed(const std::string& name) const {
    auto found = _byName.find(name);
    return found != _byName.end() ? found->second : nullptr;
}

const std::vector<const MNormalColumn*>& VersionLookup::columnsOf(int tableId) const {
    static const std::vector<const MNormalColumn*> none;
    auto found = _columnsByTable.find(tableId);
    return found != _columnsByTable.end() ? found->second : none;
}

std::string columnIdentity(const std::string& name, const std::string& tableInnerName, int addVersion) {
    std::string key;
    appendPart(key, name);
    appendPart(key, tableInnerName);
    key += std::to_string(addVersion);
    return key;
}

}  // namespace vnl::catalogue
