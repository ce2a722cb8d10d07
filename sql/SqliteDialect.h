#pragma once

// The statements of a SQLite database file.

#include "sql/Dialect.h"

namespace vnl::sql {

class SqliteDialect final : public Dialect {
public:
    void appendCreateColumnType(std::string& out, int dataType, int maxLength, int numPresision) const override;
    void appendAddColumnType(std::string& out, int dataType, int maxLength, int numPresision) const override;
    std::string_view idColumnDefinition() const override;
    std::string columnNotes(const std::string& table, const std::string& column,
                            const std::string& declaredType) const override;
    bool keepsNames() const override;
    std::string tableRenameNotes(const std::string& table, const std::string& newName) const override;
    void appendInsertValue(std::string& out, std::string_view column, int columnType,
                           const std::string& value) const override;
    void appendInsertEnd(std::string& out, const std::string& table, bool withRowIdQuery) const override;
    std::string dropColumnStatement(const std::string& table, const std::string& column,
                                    const std::vector<DeclaredColumn>& kept) const override;
    std::string tableColumnsQuery(const std::string& table) const override;
    std::string integerLiteralOf(const std::string& column) const override;
    std::string_view schemaQuery() const override;
    void appendName(std::string& out, std::string_view name) const override;
    std::string creationOrder(std::string_view keys) const override;
};

}  // namespace vnl::sql
