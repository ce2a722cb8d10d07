#pragma once

// Lookups by name over an instance file's schema, built once, so that
// comparing a file of many tables with a version stays linear.

#include <string>
#include <unordered_map>
#include <vector>

#include "instance/FileSchema.h"

namespace vnl::instance {

// name with ASCII letters in lower case: equal for two names exactly when
// sameSqlName says they are the same.
std::string foldedSqlName(const std::string& name);

// The file's tables by name as SQLite compares names; of namesakes the
// first, as findTable gives. tables must outlive the index unchanged.
class FileTableIndex {
public:
    explicit FileTableIndex(const std::vector<FileTable>& tables);
    const FileTable* find(const std::string& name) const;

private:
    std::unordered_map<std::string, const FileTable*> _byName;
};

}  // namespace vnl::instance
