// rows: the rows of one table of an instance file, read one at a time
// through the row reader, each cell by its storage class; blob cells of the
// library's blob columns are read by row ID for their count of doubles.

#include <algorithm>
#include <charconv>
#include <set>

#include "Commands.h"
#include "InstanceFile.h"
#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {
namespace {

using VarnelSpace::IFileColumn;
using VarnelSpace::IQueryCondition;
using VarnelSpace::ITableData;

const std::set<std::string> kOperations = {"=", "!=", "<>", "<", "<=", ">", ">=", "like"};

// The --limit given, or -1 for none.
long long parseLimit(const RowsArgs& args) {
    if (!args.limitGiven) return -1;
    const std::string& text = args.limit;
    long long limit = -1;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || limit < 0) {
        throw Failure{kExitUsage, "--limit: takes a whole number 0 or more, not " + argumentToUtf8(text)};
    }
    return limit;
}

const IFileColumn& requireColumn(const VarnelSpace::IFileTable& table, const std::string& name) {
    const IFileColumn* column = findColumn(table, name);
    if (column == nullptr) throw Failure{kExitFailed, "table " + shown(table.name) + " has no column " + name};
    return *column;
}

// A column the library made for blobs of doubles ("BLOB", "blob").
bool isBlobColumn(const IFileColumn& column) {
    std::string declared = column.declaredType;
    VarnelSpace::StringHelper::TrimSpace(declared);
    return sameSqlName(declared, "blob");
}

// One condition. The value is always a text literal: SQLite compares it as
// a number with a column that holds numbers.
IQueryCondition condition(const IFileColumn& column, const std::string& operation, const std::string& value,
                          bool onServer) {
    const std::string op = VarnelSpace::StringHelper::strToLower(operation);
    if (kOperations.count(op) == 0) {
        throw Failure{kExitUsage, "--where: unknown operation " + operation + " (use = != <> < <= > >= like)"};
    }
    return IQueryCondition{quotedName(column.name, onServer), " " + op + " ", textLiteral(value), ""};
}

// A cell's storage class and value in one text: a letter, then the value
// (a blob's length), so that NULL, an empty text and a number stay apart.
std::string taggedCell(const std::string& column) {
    return "case typeof(" + column + ") when 'null' then 'n' when 'integer' then 'i' || " + column +
           " when 'real' then 'r' || " + column + " when 'blob' then 'b' || length(" + column + ") else 't' || " +
           column + " end";
}

// The same on the server, where the column's type is the storage class.
// Every branch reads the column as text so that the expression holds for
// any type; a bytea's text is "\x" and two hex digits a byte.
std::string serverTaggedCell(const std::string& column) {
    const std::string text = column + "::text";
    const auto is = [&](const char* type) { return " when pg_typeof(" + column + ") = '" + type + "'::regtype"; };
    return "case when " + column + " is null then 'n'" + is("bigint") + " then 'i' || " + text +
           is("double precision") + " then 'r' || " + text + is("bytea") + " then 'b' || ((octet_length(" + text +
           ") - 2) / 2)::text else 't' || " + text + " end";
}

// A real as SQLite writes it: a whole number keeps ".0" (the server leaves it off).
std::string asSqliteReal(std::string text) {
    if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
    return text;
}

Cell cellOf(const std::string& tagged) {
    Cell cell;
    const char tag = tagged.empty() ? 'n' : tagged[0];
    const std::string value = tagged.empty() ? "" : tagged.substr(1);
    switch (tag) {
        case 'i':
            cell.storage = Cell::Storage::Integer;
            cell.text = value;
            break;
        case 'r':
            cell.storage = Cell::Storage::Real;
            cell.text = asSqliteReal(value);
            break;
        case 't':
            cell.storage = Cell::Storage::Text;
            cell.text = value;
            break;
        case 'b':
            cell.storage = Cell::Storage::Blob;
            cell.bytes = std::stoll(value);
            break;
        default:
            cell.storage = Cell::Storage::Null;
            break;
    }
    return cell;
}

// The SELECT of a rows command: one tagged cell per shown column, and the
// row ID when a blob column is shown.
struct RowSelection {
    RowSelection(const VarnelSpace::IFileTable& table, const std::list<IFileColumn>& shownColumns, const RowsArgs& args,
                 bool onServer) {
        for (const IFileColumn& column : shownColumns) {
            const std::string name = quotedName(column.name, onServer);
            selected.push_back(selectedColumn(onServer ? serverTaggedCell(name) : taggedCell(name),
                                              VarnelSpace::ColumnKindCode::Text));
        }
        const IFileColumn* id = findColumn(table, "ID");
        const bool anyBlob = std::any_of(shownColumns.begin(), shownColumns.end(), isBlobColumn);
        if (anyBlob && id != nullptr) {
            idCell = static_cast<int>(selected.size());
            selected.push_back(selectedColumn(quotedName(id->name, onServer), VarnelSpace::ColumnKindCode::Text));
        }
        if (selected.empty()) selected.push_back(selectedColumn("1", VarnelSpace::ColumnKindCode::Text));

        for (std::size_t i = 0; i + 2 < args.where.size(); i += 3) {
            const IFileColumn& column = requireColumn(table, argumentToUtf8(args.where[i]));
            conditions.push_back(condition(column, args.where[i + 1], argumentToUtf8(args.where[i + 2]), onServer));
        }
        for (auto c = conditions.begin(); c != conditions.end(); ++c) {
            if (std::next(c) != conditions.end()) c->connector = " and ";
        }
        if (!args.order.empty()) {
            const IFileColumn& column = requireColumn(table, argumentToUtf8(args.order[0]));
            const std::string direction =
                args.order.size() > 1 ? VarnelSpace::StringHelper::strToLower(args.order[1]) : "asc";
            if (direction != "asc" && direction != "desc") {
                throw Failure{kExitUsage, "--order: the direction is asc or desc, not " + args.order[1]};
            }
            order = VarnelSpace::IOrderClause{direction, quotedName(column.name, onServer)};
            ordered = true;
        } else if (id != nullptr) {
            // The server keeps no order of its own: rows come as they were made.
            order = VarnelSpace::IOrderClause{"asc", quotedName(id->name, onServer)};
            ordered = true;
        }
    }

    VarnelSpace::IOrderClause* ordering() { return ordered ? &order : nullptr; }

    std::vector<VarnelSpace::MNormalColumn> selected;
    int idCell = -1;  // entry of the row ID, -1 when not selected
    std::list<IQueryCondition> conditions;
    VarnelSpace::IOrderClause order;
    bool ordered = false;
};

}  // namespace

RowsReport runRows(Workspace& work, const RowsArgs& args, RowSink& rows) {
    if (args.where.size() % 3 != 0) throw Failure{kExitUsage, "--where: takes three values: COLUMN OP VALUE"};
    const long long limit = parseLimit(args);
    const FilePath path = work.path(args.file);
    const std::string tableName = argumentToUtf8(args.table);
    auto session = work.openFile(path);
    VarnelSpace::InstanceDataManager file(session.get(), VarnelSpace::CacheMode::OnDemand);
    const auto tables = fileTables(file, path);
    const VarnelSpace::IFileTable* table = findTable(tables, tableName);
    if (table == nullptr) throw Failure{kExitFailed, path.shown + " has no table " + tableName};

    RowsHeading heading{path.shown, table->name, {}};
    if (args.columns.empty()) {
        heading.columns = table->columns;
    } else {
        for (const std::string& name : args.columns)
            heading.columns.push_back(requireColumn(*table, argumentToUtf8(name)));
    }
    const std::vector<IFileColumn> shownColumns(heading.columns.begin(), heading.columns.end());
    RowSelection query(*table, heading.columns, args, path.onServer);

    rows.begin(heading);
    RowsReport report;
    const auto onRow = [&](const ITableData& row) {
        std::vector<Cell> cells;
        for (std::size_t i = 0; i < shownColumns.size(); ++i) {
            Cell cell = cellOf(row.columnValues[i]);
            if (cell.storage == Cell::Storage::Blob && query.idCell >= 0 && isBlobColumn(shownColumns[i])) {
                double* values = nullptr;
                int doubles = 0;
                const int id = VarnelSpace::StringHelper::string2int(row.columnValues[query.idCell]);
                if (file.getIBlobTableData(table->name, shownColumns[i].name, id, values, doubles).code == 0) {
                    cell.doubles = doubles;
                }
                delete[] values;
            }
            cells.push_back(std::move(cell));
        }
        rows.add(cells);
        ++report.rows;
        return limit < 0 || report.rows < limit;
    };
    if (limit != 0) {
        const VarnelSpace::ResultMsg read = file.forEachITableData(
            quotedName(table->name, path.onServer), query.selected, query.conditions, query.ordering(), onRow);
        if (read.code != 0) report.stopped = libraryFailure("reading the rows of " + shown(table->name), read);
    }
    return report;
}

}  // namespace vnl::tool
