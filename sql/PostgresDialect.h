#pragma once

// The statements of one schema on a PostgreSQL server. Names are written as
// the library writes them everywhere (unquoted, so the server folds them to
// lower case); the spelled name and the declared type of each table and
// column are kept in its comment, where the schema reads find them again.
// The key column takes its numbers from a sequence of its own: as its
// default when an insert leaves it out, and through the trigger function
// vnl_next_id, which the connector makes in every schema, when a NULL ID
// gets the next number or an explicit one moves the numbering on past it,
// as AUTOINCREMENT does on SQLite.

#include "sql/Dialect.h"

namespace vnl::sql {

class PostgresDialect final : public Dialect {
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

// The longest name the server keeps whole, in bytes; it would cut a longer one.
constexpr std::size_t kLongestServerName = 63;

// One row per model name and version in a catalogue on the server, where
// several sessions write at once: of two sessions adding the same version,
// the second is refused (a constraint failure, code 19).
constexpr const char* kModelVersionIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS T_M_EntityModel_NameVersion ON T_M_EntityModel(Name, Version);";

}  // namespace vnl::sql
