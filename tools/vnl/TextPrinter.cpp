// Reports as text for people: aligned tables and plain lines.

#include <algorithm>
#include <map>

#include "KindNames.h"
#include "Printer.h"
#include "Text.h"

namespace vnl::tool {
namespace {

using VarnelSpace::IUpgradeStep;
using VarnelSpace::MNormalColumn;
using VarnelSpace::MTable;

// Rows are aligned to the widths of their first page, so that memory stays at one page.
constexpr std::size_t kPageRows = 100;
// How a NULL cell shows (rows --help says so).
constexpr const char* kNullMark = "NULL";

std::string yesNo(int flag) { return flag != 0 ? "yes" : "no"; }
std::string versionText(int version) { return version > 0 ? std::to_string(version) : "-"; }
std::string counted(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What a step does to which table or column, as stored; the version step
// names the version it records.
std::string stepLabel(const IUpgradeStep& step, int version) {
    if (step.kind == VarnelSpace::UpgradeStepKind::RecordVersion) {
        return "record version " + std::to_string(version) + " in " + shown(step.tableName);
    }
    return stepName(step.kind) + " " + shown(step.tableName) +
           (step.columnName.empty() ? "" : "." + shown(step.columnName));
}

// Line ends and tabs inside a value would break the table's lines.
std::string oneLine(const std::string& value) {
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

std::string cellText(const Cell& cell) {
    switch (cell.storage) {
        case Cell::Storage::Null:
            return kNullMark;
        case Cell::Storage::Integer:
        case Cell::Storage::Real:
            return cell.text;
        case Cell::Storage::Text:
            return oneLine(cell.text);
        case Cell::Storage::Blob:
            if (cell.doubles >= 0) return "[" + counted(static_cast<std::size_t>(cell.doubles), "double]", "doubles]");
            return "[" + counted(static_cast<std::size_t>(cell.bytes), "byte]", "bytes]");
    }
    return "";
}

class TextPrinter : public Printer {
public:
    TextPrinter(Output& out, bool progressLines) : _out(out), _progressLines(progressLines) {}

    void print(const VersionReport& report) override {
        _out.line("VNLService " + report.library);
        _out.line("SQLite " + report.sqlite);
    }

    void print(const ModelsReport& report) override {
        if (report.models.empty()) {
            _out.line("no model versions in " + report.catalogue);
            return;
        }
        Table table({"ID", "NAME", "VERSION", "TYPE", "LOCKED", "RELEASED", "DELETED", "DISPLAY NAME"});
        for (const auto& m : report.models) {
            table.add({std::to_string(m.ID), shown(m.Name), std::to_string(m.Version), std::to_string(m.Type),
                       yesNo(m.isVersionLocked), yesNo(m.isReleased), yesNo(m.isDeleted), shown(m.DisplayName)});
        }
        table.print(_out);
    }

    void print(const TablesReport& report) override {
        const auto& tables = report.set.tableList;
        _out.line(report.model + " version " + std::to_string(report.version) + ": " +
                  counted(tables.size(), "table", "tables"));
        std::map<int, std::vector<const MNormalColumn*>> columnsOf;
        for (const MNormalColumn& c : report.set.columnList) columnsOf[c.T_M_EntityTableID].push_back(&c);
        for (const MTable& t : tables) {
            _out.line("");
            std::string heading =
                shown(t.Name) + " (inner name " + shown(t.innerName) + ", added in " + versionText(t.addVersion);
            if (t.delVersion > 0) heading += ", deleted in " + versionText(t.delVersion);
            _out.line(heading + ")");
            if (columnsOf[t.ID].empty()) {
                _out.line("  (no columns)");
                continue;
            }
            Table columns(
                {"INNER NAME", "NAME", "KIND", "MAX LEN", "MIN LEN", "NUM LEN", "PRECISION", "ADDED", "DELETED"});
            for (const MNormalColumn* c : columnsOf[t.ID]) {
                columns.add({shown(c->innerName), shown(c->Name), columnKindName(c->DataType),
                             std::to_string(c->MaxLength), std::to_string(c->MinLength), std::to_string(c->NumLength),
                             std::to_string(c->NumPresision), versionText(c->addVersion), versionText(c->delVersion)});
            }
            columns.print(_out, "  ");
        }
    }

    void print(const DiffReport& report) override {
        if (report.changes.empty()) {
            _out.line(report.model + ": no changes from version " + std::to_string(report.from) + " to " +
                      std::to_string(report.to));
            return;
        }
        _out.line(report.model + " version " + std::to_string(report.from) + " -> " + std::to_string(report.to) + ": " +
                  counted(report.changes.size(), "change", "changes"));
        Table table({"CHANGE", "TABLE", "TABLE INNER", "COLUMN", "COLUMN INNER", "DETAIL"});
        for (const auto& change : report.changes) {
            table.add({changeName(change.kind), shown(change.tableName), shown(change.tableInnerName),
                       shown(change.columnName), shown(change.columnInnerName), shown(change.detail)});
        }
        table.print(_out, "  ");
    }

    void print(const CreateReport& report) override {
        _out.line("created " + report.file + ": " + report.model + " version " + std::to_string(report.version) + ", " +
                  counted(report.tables.size(), "table", "tables"));
    }

    void print(const InfoReport& report) override {
        const auto& info = report.info;
        Table fields({"FIELD", "VALUE"});
        fields.add({"name", shown(info.Name)});
        fields.add({"version", std::to_string(info.Version)});
        fields.add({"check code", shown(info.CheckCode)});
        fields.add({"type", shown(info.type)});
        fields.add({"description", shown(info.description)});
        fields.add({"encrypted", yesNo(info.isEncrypted)});
        fields.add({"location", shown(info.location)});
        fields.add({"project GUID", shown(info.MProjectGUID)});
        fields.add({"VNS version", shown(info.M_VNSVersion)});
        _out.line(report.file);
        fields.print(_out, "  ");
        _out.line("");
        Table rows({"TABLE", "ROWS"});
        for (const TableRows& t : report.tables) rows.add({shown(t.name), std::to_string(t.rows)});
        rows.print(_out, "  ");
    }

    void print(const CheckReport& report) override {
        const std::string version = shown(report.info.Name) + " version " + std::to_string(report.info.Version);
        if (report.differences.empty()) {
            _out.line(report.file + " matches " + version + (report.dataChecked ? "" : " (schema only)"));
        } else {
            _out.line(report.file + " differs from " + version + ": " +
                      counted(report.differences.size(), "difference", "differences"));
            Table table({"DIFFERENCE", "TABLE", "COLUMN", "EXPECTED", "FOUND"});
            for (const auto& d : report.differences) {
                table.add({differenceName(d.kind), shown(d.tableName), shown(d.columnName), shown(d.expected),
                           shown(d.found)});
            }
            table.print(_out, "  ");
        }
        if (report.damage.empty()) return;
        _out.line(report.file + " is damaged: SQLite's quick_check found " +
                  counted(report.damage.size(), "problem", "problems"));
        for (const std::string& finding : report.damage) _out.line("  " + oneLine(finding));
    }

    void print(const UpgradeReport& report) override {
        const std::string model = shown(report.info.Name);
        if (report.steps.empty()) {
            _out.line(report.file + ": nothing to do (" + model + " version " + std::to_string(report.info.Version) +
                      (report.message.empty() ? "" : ": " + shown(report.message)) + ")");
            return;
        }
        _out.line((report.done ? "upgraded " : "") + report.file + ": " + model + " version " +
                  std::to_string(report.info.Version) + " -> " + std::to_string(report.to) + ", " +
                  counted(report.steps.size(), "step", "steps"));
        int number = 0;
        for (const auto& step : report.steps) {
            _out.line("  " + std::to_string(++number) + ". " + stepLabel(step, report.to));
            if (!report.done && !step.sql.empty()) _out.line("     " + shown(step.sql));
        }
    }

    void stepDone(const IUpgradeStep& step, int index, int count, int target) override {
        if (!_progressLines) return;
        _out.line("[" + std::to_string(index + 1) + "/" + std::to_string(count) + "] " + stepLabel(step, target));
        _out.flush();
    }

    void begin(const RowsHeading& heading) override {
        _header.clear();
        for (const auto& column : heading.columns) _header.push_back(shown(column.name));
    }

    void add(const std::vector<Cell>& cells) override {
        std::vector<std::string> line;
        for (const Cell& cell : cells) line.push_back(cellText(cell));
        _page.push_back(std::move(line));
        if (_page.size() >= kPageRows) printPage();
    }

    void print(const RowsReport& report) override {
        if (report.rows > 0) {
            printPage();
        } else if (!report.stopped) {
            _out.line("(no rows)");
        }
    }

    // The failure's text goes to standard error, written by main.
    void print(const Failure&) override {}

private:
    void printPage() {
        if (_page.empty()) return;
        if (_widths.empty()) {
            for (const std::string& name : _header) _widths.push_back(outputWidth(name));
            for (const auto& line : _page) {
                for (std::size_t i = 0; i < line.size(); ++i) _widths[i] = std::max(_widths[i], outputWidth(line[i]));
            }
            _out.line(alignedLine(_header, _widths));
        }
        for (const auto& line : _page) _out.line(alignedLine(line, _widths));
        _page.clear();
    }

    Output& _out;
    bool _progressLines;
    std::vector<std::string> _header;
    std::vector<std::vector<std::string>> _page;
    std::vector<std::size_t> _widths;
};

}  // namespace

std::unique_ptr<Printer> makeTextPrinter(Output& out, bool progressLines) {
    return std::make_unique<TextPrinter>(out, progressLines);
}

}  // namespace vnl::tool
