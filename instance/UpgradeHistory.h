#pragma once

// The tables and columns that the versions of a model up to a given one
// had, by the names they take in an instance file. An upgrade adds and
// never drops, so a file keeps them after later versions retire them: a
// part of a file under such a name holds that version's data, never a
// leftover of an interrupted upgrade.

#include <optional>
#include <string>
#include <unordered_map>

#include "VarnelSpace/ResultMsg.h"

namespace VarnelSpace {
class MetaDataManager;
}

namespace vnl::instance {

struct EarlierNames {
    // The latest version that had a table, or a column of a table, under
    // the name; none when no version had it. Names compare as SQLite
    // compares them.
    std::optional<int> tableVersion(const std::string& table) const;
    std::optional<int> columnVersion(const std::string& table, const std::string& column) const;

    std::unordered_map<std::string, int> tables;
    std::unordered_map<std::string, int> columns;
};

// Reads every version of the model whose stored (UTF-8) name is
// storedModelName up to upToVersion, that one included.
VarnelSpace::ResultMsg readEarlierNames(VarnelSpace::MetaDataManager& reader, const std::string& storedModelName,
                                        int upToVersion, EarlierNames& names);

}  // namespace vnl::instance
