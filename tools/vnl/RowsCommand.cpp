// rows: the rows of one table of an instance file, read one at a time
// through the row reader; blob cells are read by row ID for their count of doubles.

#include <algorithm>
#include <set>

#include "Commands.h"
#include "FileSchema.h"
#include "RowPrinter.h"
#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {
namespace {

using VarnelSpace::IQueryCondition;
using VarnelSpace::ITableData;

const std::set<std::string> kOperations = {"=", "!=", "<>", "<", "<=", ">", ">=", "like"};

bool sameName(const std::string& a, const std::string& b) {
    return VarnelSpace::StringHelper::strToUpper(a) == VarnelSpace::StringHelper::strToUpper(b);
}

const FileColumn& findColumn(const std::vector<FileColumn>& columns, const std::string& name,
                             const std::string& table) {
    for (const FileColumn& c : columns) {
        if (c.name == name) return c;
    }
    for (const FileColumn& c : columns) {
        if (sameName(c.name, name)) return c;
    }
    throw Failure{kExitFailed, "table " + shown(table) + " has no column " + name};
}

// One condition. The value is always a text literal: SQLite compares it as
// a number with a column that holds numbers.
IQueryCondition condition(const FileColumn& column, const std::string& operation, const std::string& value) {
    std::string op = VarnelSpace::StringHelper::strToLower(operation);
    if (kOperations.count(op) == 0) {
        throw Failure{kExitUsage, "--where: unknown operation " + operation + " (use = != <> < <= > >= like)"};
    }
    return IQueryCondition{quotedName(column.name), " " + op + " ", textLiteral(value), ""};
}

// The SELECT of a rows command: scalar cells come from the query, read as
// text so that NULL stays apart from 0; blob cells are read by row ID, which
// the query selects too.
struct RowSelection {
    RowSelection(const std::vector<FileColumn>& all, const std::vector<FileColumn>& shownColumns,
                 const RowsOptions& options, const std::string& table)
        : cellOf(shownColumns.size(), -1) {
        for (std::size_t i = 0; i < shownColumns.size(); ++i) {
            if (shownColumns[i].kind == 6) continue;
            cellOf[i] = static_cast<int>(selected.size());
            selected.push_back(selectedColumn(quotedName(shownColumns[i].name), 2));
        }
        const bool anyBlob = std::any_of(shownColumns.begin(), shownColumns.end(),
                                         [](const FileColumn& c) { return c.kind == 6; });
        const bool hasId = std::any_of(all.begin(), all.end(), [](const FileColumn& c) { return sameName(c.name, "ID"); });
        if (anyBlob && hasId) {
            idCell = static_cast<int>(selected.size());
            selected.push_back(selectedColumn("ID", 2));
        }
        if (selected.empty()) selected.push_back(selectedColumn("1", 2));

        for (std::size_t i = 0; i + 2 < options.where.size(); i += 3) {
            const FileColumn& column = findColumn(all, argumentToUtf8(options.where[i]), table);
            conditions.push_back(condition(column, options.where[i + 1], argumentToUtf8(options.where[i + 2])));
        }
        for (auto c = conditions.begin(); c != conditions.end(); ++c) {
            if (std::next(c) != conditions.end()) c->connector = " and ";
        }
        if (!options.order.empty()) {
            const FileColumn& column = findColumn(all, argumentToUtf8(options.order[0]), table);
            const std::string direction =
                options.order.size() > 1 ? VarnelSpace::StringHelper::strToLower(options.order[1]) : "asc";
            if (direction != "asc" && direction != "desc") {
                throw Failure{kExitUsage, "--order: the direction is asc or desc, not " + options.order[1]};
            }
            order = VarnelSpace::IOrderClause{direction, quotedName(column.name)};
            ordered = true;
        }
    }

    VarnelSpace::IOrderClause* ordering() { return ordered ? &order : nullptr; }

    std::vector<VarnelSpace::MNormalColumn> selected;
    std::vector<int> cellOf;  // per shown column: its entry in selected, -1 for blobs
    int idCell = -1;          // entry of the row ID, -1 when not selected
    std::list<IQueryCondition> conditions;
    VarnelSpace::IOrderClause order;
    bool ordered = false;
};

}  // namespace

int runRows(Workspace& work, const RowsOptions& options) {
    if (options.where.size() % 3 != 0) throw Failure{kExitUsage, "--where takes three values: COLUMN OP VALUE"};
    const FilePath path = work.path(options.file);
    const std::string table = argumentToUtf8(options.table);
    auto session = work.openFile(path);
    VarnelSpace::InstanceDataManager file(session.get(), 0);
    if (!hasTable(file, table, path.shown)) throw Failure{kExitFailed, path.shown + " has no table " + table};
    const std::vector<FileColumn> all = tableColumns(file, table);

    std::vector<FileColumn> shownColumns;
    if (options.columns.empty()) {
        shownColumns = all;
    } else {
        for (const std::string& name : options.columns) shownColumns.push_back(findColumn(all, argumentToUtf8(name), table));
    }

    RowSelection query(all, shownColumns, options, table);
    RowPrinter printer(work.out(), path.shown, table, shownColumns);
    long long count = 0;
    const auto onRow = [&](const ITableData& row) {
        std::vector<RowCell> cells(shownColumns.size());
        for (std::size_t i = 0; i < shownColumns.size(); ++i) {
            if (shownColumns[i].kind != 6) {
                cells[i].text = row.columnValues[query.cellOf[i]];
                continue;
            }
            cells[i].doubles = -1;
            if (query.idCell < 0) continue;
            double* values = nullptr;
            int doubles = 0;
            const int id = VarnelSpace::StringHelper::string2int(row.columnValues[query.idCell]);
            if (file.getIBlobTableData(table, shownColumns[i].name, id, values, doubles).code == 0) {
                cells[i].doubles = doubles;
            }
            delete[] values;
        }
        printer.add(cells);
        return options.limit < 0 || ++count < options.limit;
    };
    const VarnelSpace::ResultMsg read = options.limit == 0 ? VarnelSpace::ResultMsg{}
                                        : file.forEachITableData(quotedName(table), query.selected, query.conditions,
                                                                 query.ordering(), onRow);

    printer.finish();
    require("reading the rows of " + table, read);
    return kExitOk;
}

}  // namespace vnl::tool
