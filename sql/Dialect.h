#pragma once

// What differs between the two engines in the statements the library builds:
// column types, the key column, insert values and the row-id query, the
// column drop and the schema reads. SqliteDialect gives the texts of a
// database file, PostgresDialect those of a server's schema; everything else
// the library writes is the same on both.

#include <string>
#include <string_view>
#include <vector>

namespace VarnelSpace {
class VNLSession;
}

namespace vnl::sql {

// A column of a table as a schema read gives it back.
struct DeclaredColumn {
    std::string name;
    std::string declaredType;
};

class Dialect {
public:
    virtual ~Dialect() = default;

    // The column text a kind code gives in a CREATE TABLE; kinds without a
    // type (4, 5 and unknown codes) give nothing on SQLite.
    virtual void appendCreateColumnType(std::string& out, int dataType, int maxLength, int numPresision) const = 0;
    // The same for "alter table ... add column": kinds 4 and 5 are blobs there.
    virtual void appendAddColumnType(std::string& out, int dataType, int maxLength, int numPresision) const = 0;
    // The definition of the integer key every instance table begins with.
    virtual std::string_view idColumnDefinition() const = 0;
    // Statements run after a CREATE TABLE or an added column in the same
    // batch (the declared types the schema reads find again); empty on SQLite.
    virtual std::string columnNotes(const std::string& table, const std::string& column,
                                    const std::string& declaredType) const = 0;
    // Whether the notes hold the spelled names, so that a column's rename
    // writes its columnNotes again under the new name.
    virtual bool keepsNames() const = 0;
    // Statements run after table is renamed newName, in the same batch: what
    // the dialect keeps of the table goes with it; empty on SQLite.
    virtual std::string tableRenameNotes(const std::string& table, const std::string& newName) const = 0;

    // One value of an insert into column; an ID given as NULL or blank gets
    // the next number.
    virtual void appendInsertValue(std::string& out, std::string_view column, int columnType,
                                   const std::string& value) const = 0;
    // Ends an insert after its values' "(...": with the row-id query when
    // asked for, whose first column is the new row's ID.
    virtual void appendInsertEnd(std::string& out, const std::string& table, bool withRowIdQuery) const = 0;

    // One batch that drops column from table; kept lists the other columns
    // as the schema read gave them, the key column left out.
    virtual std::string dropColumnStatement(const std::string& table, const std::string& column,
                                            const std::vector<DeclaredColumn>& kept) const = 0;
    // The columns of table, ID included: position, name, declared type, key flag.
    virtual std::string tableColumnsQuery(const std::string& table) const = 0;
    // An expression giving the value of an integer column as a text that
    // writes it back unchanged in an update ("NULL" for NULL).
    virtual std::string integerLiteralOf(const std::string& column) const = 0;
    // Every table with its columns: table name, then as tableColumnsQuery,
    // in creation order.
    virtual std::string_view schemaQuery() const = 0;
    // A table or column name as a quoted identifier, naming what the
    // library's unquoted statements name: as spelled on SQLite, which
    // compares names without letter case; folded to lower case on the
    // server, as it folds unquoted names.
    virtual void appendName(std::string& out, std::string_view name) const = 0;
    // What a query adds (nothing, or " order by keys") for its rows to come
    // in the order SQLite gives them unasked: the order they were made, by
    // the key columns named. The server keeps no order of its own.
    virtual std::string creationOrder(std::string_view keys) const = 0;
};

const Dialect& sqliteDialect();
const Dialect& postgresDialect();

// The dialect of the engine a session's connection runs on (SQLite without one).
const Dialect& dialectOf(const VarnelSpace::VNLSession* session);

}  // namespace vnl::sql
