#include "sql/PostgresDialect.h"

#include "sql/ColumnKind.h"
#include "sql/StatementText.h"

namespace vnl::sql {
namespace {

// Lengths and precisions are not enforced, as on SQLite.
void appendType(std::string& out, ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Integer:
            out += " bigint";
            break;
        case ColumnKind::Real:
            out += " double precision";
            break;
        case ColumnKind::Blob:
            out += " bytea";
            break;
        default:
            // Text, and the kinds SQLite declares without a type: any value
            // the library writes reads back as its text.
            out += " text";
            break;
    }
}

// The columns of one table as PRAGMA table_info gives them: position from 0,
// the spelled name, the declared type, 1 for the key. The comment of a
// column holds "declared type|spelled name"; a column renamed since keeps
// its server name, as a comment whose name no longer fits is left aside.
constexpr const char* kColumnsOfTable =
    "select row_number() over (order by a.attnum) - 1 as position, "
    "case when lower(substr(d.description, strpos(d.description, '|') + 1)) = lower(a.attname) "
    "then substr(d.description, strpos(d.description, '|') + 1) else a.attname end as name, "
    "case when strpos(d.description, '|') > 0 then split_part(d.description, '|', 1) "
    "else format_type(a.atttypid, a.atttypmod) end as type, "
    "case when exists (select 1 from pg_index i where i.indrelid = a.attrelid and i.indisprimary "
    "and a.attnum = any(i.indkey)) then 1 else 0 end as pk "
    "from pg_attribute a left join pg_description d on d.objoid = a.attrelid "
    "and d.classoid = 'pg_class'::regclass and d.objsubid = a.attnum "
    "where a.attnum > 0 and not a.attisdropped";

// The table's spelled name, kept in its comment.
std::string tableNote(const std::string& table) {
    std::string note = "COMMENT ON TABLE " + table + " IS ";
    appendTextLiteral(note, table);
    return note + ";";
}

// The sequence numbering a table's ID, named by the table's name.
std::string idSequence(const std::string& table) {
    std::string sequence;
    appendIdentifier(sequence, table + "_vnl_id");
    return sequence;
}

// The ID an insert leaves out: the next number of the table's sequence.
std::string idDefault(const std::string& table) {
    std::string statement = "ALTER TABLE " + table + " ALTER COLUMN ID SET DEFAULT nextval(";
    appendTextLiteral(statement, idSequence(table));
    return statement + ");";
}

// The trigger for the IDs the default does not number: a NULL ID takes the
// next number, an explicit one past the last moves the numbering on. The
// rows that leave ID out, and explicit IDs below the last, never call it.
std::string idTrigger(const std::string& table) {
    std::string sequence;
    appendTextLiteral(sequence, idSequence(table));
    std::string trigger = "CREATE TRIGGER vnl_id BEFORE INSERT ON " + table +
                          " FOR EACH ROW WHEN (NEW.ID IS NULL OR NEW.ID > coalesce(pg_sequence_last_value(" + sequence +
                          "), 0)) EXECUTE FUNCTION vnl_next_id(";
    appendTextLiteral(trigger, table + "_vnl_id");
    return trigger + ");";
}

}  // namespace

void PostgresDialect::appendCreateColumnType(std::string& out, int dataType, int, int) const {
    appendType(out, kindOf(dataType));
}

void PostgresDialect::appendAddColumnType(std::string& out, int dataType, int, int) const {
    appendType(out, kindOf(asInstanceColumnCode(dataType)));
}

std::string_view PostgresDialect::idColumnDefinition() const { return "ID bigint NOT NULL PRIMARY KEY"; }

std::string PostgresDialect::columnNotes(const std::string& table, const std::string& column,
                                         const std::string& declaredType) const {
    std::string notes;
    std::string comment;
    if (column == "ID") {
        // The table's own sequence and trigger, named by the table's name;
        // a rename takes them along (tableRenameNotes).
        notes += "CREATE SEQUENCE " + idSequence(table) + ";" + idDefault(table) + idTrigger(table) + tableNote(table);
    }
    appendTextLiteral(comment, declaredType + "|" + column);
    notes += "COMMENT ON COLUMN " + table + "." + column + " IS " + comment + ";";
    return notes;
}

bool PostgresDialect::keepsNames() const { return true; }

std::string PostgresDialect::tableRenameNotes(const std::string& table, const std::string& newName) const {
    // The sequence and trigger follow the new name, so that a table made
    // under the old one can have its own; a table the library did not make
    // has none to move.
    std::string moved = "DO $vnl$BEGIN IF EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass(";
    appendTextLiteral(moved, newName);
    moved += ") AND tgname = 'vnl_id') THEN ALTER SEQUENCE " + idSequence(table) + " RENAME TO " + idSequence(newName) +
             "; DROP TRIGGER vnl_id ON " + newName + "; " + idTrigger(newName) + " END IF; END$vnl$;";
    return moved + tableNote(newName);
}

void PostgresDialect::appendInsertValue(std::string& out, std::string_view, int columnType,
                                        const std::string& value) const {
    // A NULL ID is numbered by the table's trigger.
    appendRowValue(out, columnType, value);
}

void PostgresDialect::appendInsertEnd(std::string& out, const std::string&, bool withRowIdQuery) const {
    out += withRowIdQuery ? ") RETURNING ID;" : ");";
}

std::string PostgresDialect::dropColumnStatement(const std::string& table, const std::string& column,
                                                 const std::vector<DeclaredColumn>&) const {
    return "alter table " + table + " drop column " + column + ";";
}

std::string PostgresDialect::tableColumnsQuery(const std::string& table) const {
    std::string sql = kColumnsOfTable;
    sql += " and a.attrelid = to_regclass(";
    appendTextLiteral(sql, table);
    sql += ") order by a.attnum";
    return sql;
}

std::string PostgresDialect::integerLiteralOf(const std::string& column) const {
    return "coalesce(" + column + "::text, 'NULL')";
}

std::string_view PostgresDialect::schemaQuery() const {
    static const std::string query =
        "select case when lower(t.description) = lower(c.relname) then t.description else c.relname end, "
        "p.position, p.name, p.type, p.pk from pg_class c "
        "left join pg_description t on t.objoid = c.oid and t.classoid = 'pg_class'::regclass "
        "and t.objsubid = 0 "
        "cross join lateral (" +
        std::string(kColumnsOfTable) +
        " and a.attrelid = c.oid) p "
        "where c.relnamespace = (select oid from pg_namespace where nspname = current_schema()) and c.relkind = 'r' "
        "order by c.oid, p.position";
    return query;
}

void PostgresDialect::appendName(std::string& out, std::string_view name) const {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    appendIdentifier(out, folded);
}

const Dialect& postgresDialect() {
    static const PostgresDialect dialect;
    return dialect;
}

std::string PostgresDialect::creationOrder(std::string_view keys) const { return " order by " + std::string(keys); }

}  // namespace vnl::sql
