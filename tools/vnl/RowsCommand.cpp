// rows: the rows of one table of an instance file, read one at a time.
// Blob cells are shown as their count of doubles.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

#include "Commands.h"
#include "FileSchema.h"
#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {
namespace {

using VarnelSpace::IQueryCondition;
using VarnelSpace::ITableData;

// Rows printed for people are aligned to the widths of the first page.
constexpr std::size_t kPageRows = 100;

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

std::string humanCell(const std::string& value) {
    std::string cell;
    for (char c : shown(value)) {
        if (c == '\n') {
            cell += "\\n";
        } else if (c == '\t') {
            cell += "\\t";
        } else if (c == '\r') {
            cell += "\\r";
        } else {
            cell.push_back(c);
        }
    }
    return cell;
}

// A cell of a column that holds numbers is a JSON number when SQLite's text
// of it reads whole as one, null when empty (NULL); other cells are text.
Json jsonCell(const FileColumn& column, const std::string& value) {
    if (column.kind != 1 && column.kind != 3) return shown(value);
    if (value.empty()) return nullptr;
    const char* begin = value.data();
    const char* end = begin + value.size();
    long long whole = 0;
    const auto integer = std::from_chars(begin, end, whole);
    if (integer.ec == std::errc() && integer.ptr == end) return whole;
    char* stop = nullptr;
    const double number = std::strtod(begin, &stop);
    if (stop == end && std::isfinite(number)) return number;
    return shown(value);
}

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

    // Scalar cells come from the query, read as text so that NULL stays
    // apart from 0; blob cells are read by row ID, which the query selects too.
    std::vector<VarnelSpace::MNormalColumn> selected;
    std::vector<int> cellOf(shownColumns.size(), -1);
    for (std::size_t i = 0; i < shownColumns.size(); ++i) {
        if (shownColumns[i].kind == 6) continue;
        cellOf[i] = static_cast<int>(selected.size());
        selected.push_back(selectedColumn(quotedName(shownColumns[i].name), 2));
    }
    int idCell = -1;
    const bool anyBlob = std::any_of(shownColumns.begin(), shownColumns.end(), [](const FileColumn& c) { return c.kind == 6; });
    const bool hasId = std::any_of(all.begin(), all.end(), [](const FileColumn& c) { return sameName(c.name, "ID"); });
    if (anyBlob && hasId) {
        idCell = static_cast<int>(selected.size());
        selected.push_back(selectedColumn("ID", 2));
    }
    if (selected.empty()) selected.push_back(selectedColumn("1", 2));

    std::list<IQueryCondition> conditions;
    for (std::size_t i = 0; i + 2 < options.where.size(); i += 3) {
        const FileColumn& column = findColumn(all, argumentToUtf8(options.where[i]), table);
        conditions.push_back(condition(column, options.where[i + 1], argumentToUtf8(options.where[i + 2])));
    }
    for (auto c = conditions.begin(); c != conditions.end(); ++c) {
        if (std::next(c) != conditions.end()) c->connector = " and ";
    }
    VarnelSpace::IOrderClause order;
    VarnelSpace::IOrderClause* ordering = nullptr;
    if (!options.order.empty()) {
        const FileColumn& column = findColumn(all, argumentToUtf8(options.order[0]), table);
        const std::string direction = options.order.size() > 1 ? VarnelSpace::StringHelper::strToLower(options.order[1]) : "asc";
        if (direction != "asc" && direction != "desc") {
            throw Failure{kExitUsage, "--order: the direction is asc or desc, not " + options.order[1]};
        }
        order = VarnelSpace::IOrderClause{direction, quotedName(column.name)};
        ordering = &order;
    }

    Output& out = work.out();
    std::vector<std::string> header;
    for (const FileColumn& c : shownColumns) header.push_back(shown(c.name));
    std::vector<std::vector<std::string>> page;
    std::vector<std::size_t> widths;
    long long count = 0;
    bool first = true;
    if (out.json()) {
        Json columns = Json::array();
        for (const FileColumn& c : shownColumns) {
            columns.push_back(Json{{"name", shown(c.name)}, {"declaredType", c.declaredType}, {"kindName", columnKindName(c.kind)}});
        }
        std::string head = out.jsonText(Json{{"file", path.shown}, {"table", table}, {"columns", columns}});
        head.pop_back();
        out.text(head + ",\"rows\":[");
    }
    auto flushPage = [&] {
        if (widths.empty()) {
            widths.assign(header.size(), 0);
            for (std::size_t i = 0; i < header.size(); ++i) widths[i] = displayWidth(header[i]);
            for (const auto& row : page) {
                for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], displayWidth(row[i]));
            }
            out.line(alignedLine(header, widths));
        }
        for (const auto& row : page) out.line(alignedLine(row, widths));
        page.clear();
    };

    const auto onRow = [&](const ITableData& row) {
        ++count;
        std::vector<std::string> cells;
        Json object = Json::object();
        for (std::size_t i = 0; i < shownColumns.size(); ++i) {
            const FileColumn& column = shownColumns[i];
            if (column.kind != 6) {
                const std::string& value = row.columnValues[cellOf[i]];
                if (out.json()) {
                    object[shown(column.name)] = jsonCell(column, value);
                } else {
                    cells.push_back(humanCell(value));
                }
                continue;
            }
            double* values = nullptr;
            int doubles = 0;
            bool known = false;
            if (idCell >= 0) {
                const int id = VarnelSpace::StringHelper::string2int(row.columnValues[idCell]);
                known = file.getIBlobTableData(table, column.name, id, values, doubles).code == 0;
                delete[] values;
            }
            if (out.json()) {
                object[shown(column.name)] = known ? Json{{"doubles", doubles}} : Json(nullptr);
            } else {
                cells.push_back(known ? "[" + std::to_string(doubles) + (doubles == 1 ? " double]" : " doubles]") : "-");
            }
        }
        if (out.json()) {
            out.text(std::string(first ? "\n" : ",\n") + out.jsonText(object));
        } else {
            page.push_back(std::move(cells));
            if (page.size() >= kPageRows) flushPage();
        }
        first = false;
        return options.limit < 0 || count < options.limit;
    };
    const VarnelSpace::ResultMsg read = options.limit == 0 ? VarnelSpace::ResultMsg{}
                                        : file.forEachITableData(quotedName(table), selected, conditions,
                                                                 ordering, onRow);

    if (out.json()) {
        out.line("\n]}");
    } else if (count > 0) {
        flushPage();
    } else {
        out.line("(no rows)");
    }
    require("reading the rows of " + table, read);
    return kExitOk;
}

}  // namespace vnl::tool
