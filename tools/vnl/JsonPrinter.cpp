// Reports as one JSON document per command, in one style: flags as booleans,
// NULL as null, names and texts as UTF-8 strings, kind codes beside their words.

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "KindNames.h"
#include "Printer.h"
#include "Text.h"

namespace vnl::tool {
namespace {

Json errorJson(const Failure& failure) {
    Json error{{"code", failure.exitCode}, {"message", failure.message}};
    if (failure.libraryCode != 0) error["libraryCode"] = failure.libraryCode;
    return error;
}

// A number as SQLite gave it; its text when JSON has no number for it (an infinity).
Json numberJson(const Cell& cell) {
    const char* begin = cell.text.data();
    const char* end = begin + cell.text.size();
    if (cell.storage == Cell::Storage::Integer) {
        long long whole = 0;
        const auto parsed = std::from_chars(begin, end, whole);
        if (parsed.ec == std::errc() && parsed.ptr == end) return whole;
        return cell.text;
    }
    char* stop = nullptr;
    const double number = std::strtod(begin, &stop);
    if (stop == end && std::isfinite(number)) return number;
    return cell.text;
}

Json cellJson(const Cell& cell) {
    switch (cell.storage) {
        case Cell::Storage::Null:
            return nullptr;
        case Cell::Storage::Integer:
        case Cell::Storage::Real:
            return numberJson(cell);
        case Cell::Storage::Text:
            return shown(cell.text);
        case Cell::Storage::Blob:
            if (cell.doubles >= 0) return Json{{"doubles", cell.doubles}};
            return Json{{"bytes", cell.bytes}};
    }
    return nullptr;
}

Json stepsJson(const std::list<VarnelSpace::IUpgradeStep>& steps) {
    Json list = Json::array();
    int number = 0;
    for (const auto& step : steps) {
        list.push_back(Json{{"step", ++number},
                            {"kind", step.kind},
                            {"action", stepName(step.kind)},
                            {"table", shown(step.tableName)},
                            {"column", shown(step.columnName)},
                            {"sql", shown(step.sql)}});
    }
    return list;
}

class JsonPrinter : public Printer {
public:
    explicit JsonPrinter(Output& out) : _out(out) {}

    void print(const VersionReport& report) override {
        _out.document(Json{{"library", report.library}, {"sqlite", report.sqlite}});
    }

    void print(const ModelsReport& report) override {
        Json list = Json::array();
        for (const auto& m : report.models) {
            list.push_back(Json{{"id", m.ID},
                                {"name", shown(m.Name)},
                                {"version", m.Version},
                                {"type", m.Type},
                                {"locked", m.isVersionLocked != 0},
                                {"released", m.isReleased != 0},
                                {"deleted", m.isDeleted != 0},
                                {"displayName", shown(m.DisplayName)}});
        }
        _out.document(Json{{"catalogue", report.catalogue}, {"models", list}});
    }

    void print(const TablesReport& report) override {
        Json tables = Json::array();
        for (const auto& t : report.set.tableList) {
            Json columns = Json::array();
            for (const auto& c : report.set.columnList) {
                if (c.T_M_EntityTableID != t.ID) continue;
                columns.push_back(Json{{"id", c.ID},
                                       {"name", shown(c.Name)},
                                       {"innerName", shown(c.innerName)},
                                       {"kind", c.DataType},
                                       {"kindName", columnKindName(c.DataType)},
                                       {"maxLength", c.MaxLength},
                                       {"minLength", c.MinLength},
                                       {"numLength", c.NumLength},
                                       {"precision", c.NumPresision},
                                       {"addVersion", c.addVersion},
                                       {"delVersion", c.delVersion}});
            }
            tables.push_back(Json{{"id", t.ID},
                                  {"name", shown(t.Name)},
                                  {"innerName", shown(t.innerName)},
                                  {"displayName", shown(t.DisplayName)},
                                  {"addVersion", t.addVersion},
                                  {"delVersion", t.delVersion},
                                  {"columns", columns}});
        }
        _out.document(Json{{"model", report.model}, {"version", report.version}, {"tables", tables}});
    }

    void print(const DiffReport& report) override {
        Json list = Json::array();
        for (const auto& change : report.changes) {
            list.push_back(Json{{"kind", change.kind},
                                {"change", changeName(change.kind)},
                                {"table", shown(change.tableName)},
                                {"tableInnerName", shown(change.tableInnerName)},
                                {"column", shown(change.columnName)},
                                {"columnInnerName", shown(change.columnInnerName)},
                                {"detail", shown(change.detail)}});
        }
        _out.document(Json{{"model", report.model}, {"from", report.from}, {"to", report.to}, {"changes", list}});
    }

    void print(const CreateReport& report) override {
        Json names = Json::array();
        for (const auto& t : report.tables) names.push_back(shown(t.innerName));
        _out.document(
            Json{{"file", report.file}, {"model", report.model}, {"version", report.version}, {"tables", names}});
    }

    void print(const InfoReport& report) override {
        const auto& info = report.info;
        Json tables = Json::array();
        for (const TableRows& t : report.tables) tables.push_back(Json{{"name", shown(t.name)}, {"rows", t.rows}});
        _out.document(Json{{"file", report.file},
                           {"info",
                            {{"name", shown(info.Name)},
                             {"version", info.Version},
                             {"checkCode", shown(info.CheckCode)},
                             {"type", shown(info.type)},
                             {"description", shown(info.description)},
                             {"encrypted", info.isEncrypted != 0},
                             {"location", shown(info.location)},
                             {"projectGuid", shown(info.MProjectGUID)},
                             {"vnsVersion", shown(info.M_VNSVersion)}}},
                           {"tables", tables}});
    }

    void print(const CheckReport& report) override {
        Json differences = Json::array();
        for (const auto& d : report.differences) {
            differences.push_back(Json{{"kind", d.kind},
                                       {"difference", differenceName(d.kind)},
                                       {"table", shown(d.tableName)},
                                       {"column", shown(d.columnName)},
                                       {"expected", shown(d.expected)},
                                       {"found", shown(d.found)}});
        }
        Json damage = Json::array();
        for (const std::string& finding : report.damage) damage.push_back(shown(finding));
        _out.document(Json{{"file", report.file},
                           {"model", shown(report.info.Name)},
                           {"version", report.info.Version},
                           {"differences", differences},
                           {"dataChecked", report.dataChecked},
                           {"damage", damage}});
    }

    void print(const UpgradeReport& report) override {
        _out.document(Json{{"file", report.file},
                           {"model", shown(report.info.Name)},
                           {"from", report.info.Version},
                           {"to", report.to},
                           {"done", report.done},
                           {"message", shown(report.message)},
                           {"steps", stepsJson(report.steps)}});
    }

    // No progress in a JSON document: the report lists the steps.
    void stepDone(const VarnelSpace::IUpgradeStep&, int, int, int) override {}

    // The document is written up to its row list, which follows row by row.
    void begin(const RowsHeading& heading) override {
        _columns.clear();
        Json described = Json::array();
        for (const auto& column : heading.columns) {
            _columns.push_back(shown(column.name));
            described.push_back(Json{{"name", shown(column.name)}, {"declaredType", shown(column.declaredType)}});
        }
        std::string head =
            _out.jsonText(Json{{"file", heading.file}, {"table", shown(heading.table)}, {"columns", described}});
        head.pop_back();
        _out.text(head + ",\"rows\":[");
        _rows = 0;
    }

    void add(const std::vector<Cell>& cells) override {
        Json object = Json::object();
        for (std::size_t i = 0; i < _columns.size() && i < cells.size(); ++i) object[_columns[i]] = cellJson(cells[i]);
        _out.text((_rows++ == 0 ? "\n" : ",\n") + _out.jsonText(object));
    }

    // A read that stopped part-way ends the one document with its error.
    void print(const RowsReport& report) override {
        if (report.stopped) {
            _out.line("\n],\"error\":" + _out.jsonText(errorJson(*report.stopped)) + "}");
        } else {
            _out.line("\n]}");
        }
    }

    void print(const Failure& failure) override { _out.document(Json{{"error", errorJson(failure)}}); }

private:
    Output& _out;
    std::vector<std::string> _columns;
    long long _rows = 0;
};

}  // namespace

std::unique_ptr<Printer> makeJsonPrinter(Output& out) { return std::make_unique<JsonPrinter>(out); }

}  // namespace vnl::tool
