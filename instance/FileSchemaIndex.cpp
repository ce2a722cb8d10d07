#include "instance/FileSchemaIndex.h"

namespace vnl::instance {

std::string foldedSqlName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

FileTableIndex::FileTableIndex(const std::vector<FileTable>& tables) {
    for (const FileTable& table : tables) _byName.emplace(foldedSqlName(table.name), &table);
}

const FileTable* FileTableIndex::find(const std::string& name) const {
    auto found = _byName.find(foldedSqlName(name));
    return found != _byName.end() ? found->second : nullptr;
}

}  // namespace vnl::instance
