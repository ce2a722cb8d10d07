#pragma once

// When a table or column of one model version is the same as one of
// another version: equal names and an equal addVersion; a column also
// belongs to tables of the same inner name. The version diff and the
// instance upgrade both decide by these rules, through the lookups here,
// which are built once per version so that a comparison stays linear.

#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "VarnelSpace/Records.h"

namespace vnl::catalogue {

// One version's tables and columns (the lists of an MMetaDataSet, or any
// table and column lists), looked up by id, by identity and by table. The
// lists must outlive the lookup and stay unchanged.
class VersionLookup {
public:
    VersionLookup(const std::list<VarnelSpace::MTable>& tables, const std::list<VarnelSpace::MNormalColumn>& columns);
    explicit VersionLookup(const VarnelSpace::MMetaDataSet& version)
        : VersionLookup(version.tableList, version.columnList) {}

    // The first table with the id, or null.
    const VarnelSpace::MTable* tableWithId(int id) const;
    // The first table that is the same table as wanted, or null.
    const VarnelSpace::MTable* sameTable(const VarnelSpace::MTable& wanted) const;
    // The first table with the Name, or null.
    const VarnelSpace::MTable* firstNamed(const std::string& name) const;
    // The columns whose T_M_EntityTableID is tableId, in list order.
    const std::vector<const VarnelSpace::MNormalColumn*>& columnsOf(int tableId) const;

private:
    std::unordered_map<int, const VarnelSpace::MTable*> _byId;
    std::unordered_map<std::string, const VarnelSpace::MTable*> _byIdentity;
    std::unordered_map<std::string, const VarnelSpace::MTable*> _byName;
    std::unordered_map<int, std::vector<const VarnelSpace::MNormalColumn*>> _columnsByTable;
};

// A key that is equal for two columns exactly when their names, their
// tables' inner names and their addVersion are equal.
std::string columnIdentity(const std::string& name, const std::string& tableInnerName, int addVersion);

}  // namespace vnl::catalogue
