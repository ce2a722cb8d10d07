#include "InsertCopy.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace VarnelSpace::postgres {

namespace {

constexpr Oid kInt8 = 20;
constexpr Oid kText = 25;
constexpr Oid kFloat8 = 701;
// Data sent to the server in pieces of about this size.
constexpr std::size_t kSendBytes = 64 * 1024;

// The columns of a plain table the copy fills as inserts would: no rules, no
// row security, no statement triggers or transition tables (a copy fires
// and fills those once, not per row); identity columns GENERATED ALWAYS,
// which a copy writes where an insert refuses, are left out.
constexpr const char* kCopyableColumns =
    "select a.attname, a.atttypid from pg_class c join pg_attribute a on a.attrelid = c.oid "
    "where c.oid = to_regclass($1) and c.relkind = 'r' and not c.relhasrules and not c.relrowsecurity "
    "and not exists (select 1 from pg_trigger t where t.tgrelid = c.oid "
    "and ((t.tgtype & 1) = 0 or t.tgnewtable is not null)) "
    "and a.attnum > 0 and not a.attisdropped and a.attidentity <> 'a'";

// The names of a column list as the server keeps them: plain ones in lower
// case, quoted ones as written.
std::vector<std::string> columnNames(std::string_view list) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < list.size()) {
        while (at < list.size() && (list[at] == ' ' || list[at] == ',' || list[at] == '\t' || list[at] == '\n' ||
                                    list[at] == '\r' || list[at] == '\f')) {
            ++at;
        }
        if (at == list.size()) break;
        std::string& name = names.emplace_back();
        if (list[at] == '"') {
            for (++at; at < list.size(); ++at) {
                if (list[at] == '"') {
                    if (at + 1 >= list.size() || list[at + 1] != '"') break;
                    ++at;
                }
                name += list[at];
            }
            ++at;
        } else {
            for (; at < list.size() && list[at] != ',' && list[at] != ' '; ++at) {
                const char c = list[at];
                name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
    }
    return names;
}

// An integer as the server writes one: no plus sign, no leading zero, no "-0".
bool isCanonicalInteger(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits[0] == '+') return false;
    if (digits[0] == '0') return digits.size() == 1 && !negative;
    return true;
}

// A number literal the column's input reads as the literal is read: bigint
// takes integers, double precision every number, text the integers the
// server would write back unchanged.
bool numberFits(const InsertValue& value, Oid type) {
    switch (type) {
        case kInt8:
            return value.kind != InsertValue::Kind::Numeric;
        case kFloat8:
            return true;
        case kText:
            return value.kind != InsertValue::Kind::Numeric && isCanonicalInteger(value.text);
        default:
            return false;
    }
}

bool valueFits(const InsertValue& value, Oid type) {
    // A text or NULL takes the column's type in an insert, as in a copy.
    if (value.kind == InsertValue::Kind::Null || value.kind == InsertValue::Kind::Text) return true;
    return numberFits(value, type);
}

// The copy's line number in the failure's context ("COPY t, line 17, ...").
std::size_t failingLine(const PGresult* result) {
    const char* context = result != nullptr ? PQresultErrorField(result, PG_DIAG_CONTEXT) : nullptr;
    const char* line = context != nullptr ? std::strstr(context, ", line ") : nullptr;
    return line != nullptr ? std::strtoul(line + 7, nullptr, 10) : 0;
}

}  // namespace

InsertCopy::InsertCopy(PGconn* conn, std::string_view prefix, std::vector<Oid> types)
    : _conn(conn), _prefix(prefix), _types(std::move(types)) {}

std::unique_ptr<InsertCopy> InsertCopy::start(PGconn* conn, const RowInsert& first, ResultMsg& failed) {
    if (first.columns.empty()) return nullptr;
    const std::string table(first.table);
    const char* params[1] = {table.c_str()};
    ResultHandle columns(PQexecParams(conn, kCopyableColumns, 1, nullptr, params, nullptr, nullptr, 0));
    failed = check(conn, columns.get());
    if (failed.code != 0) return nullptr;
    std::map<std::string, Oid> typeOf;
    for (int row = 0; row < PQntuples(columns.get()); ++row) {
        typeOf[PQgetvalue(columns.get(), row, 0)] =
            static_cast<Oid>(std::strtoul(PQgetvalue(columns.get(), row, 1), nullptr, 10));
    }
    std::vector<Oid> types;
    for (const std::string& name : columnNames(first.columns)) {
        const auto found = typeOf.find(name);
        if (found == typeOf.end()) return nullptr;  // the insert reports it
        types.push_back(found->second);
    }
    auto copy = std::make_unique<InsertCopy>(conn, first.prefix, std::move(types));
    if (!copy->fits(first)) return nullptr;

    const std::string command = "COPY " + table + "(" + std::string(first.columns) + ") FROM STDIN";
    ResultHandle started(PQexec(conn, command.c_str()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN) {
        failed = check(conn, started.get());
        if (failed.code == 0) failed = failure(kError, "the server did not start the copy");
        return nullptr;
    }
    return copy;
}

bool InsertCopy::fits(const RowInsert& insert) const {
    if (insert.prefix != _prefix || insert.values.size() != _types.size()) return false;
    for (std::size_t i = 0; i < _types.size(); ++i) {
        if (!valueFits(insert.values[i], _types[i])) return false;
    }
    return true;
}

void InsertCopy::put(const RowInsert& insert) {
    // Text format: tab between fields, \N for NULL, backslash escapes.
    for (std::size_t i = 0; i < insert.values.size(); ++i) {
        if (i > 0) _data += '\t';
        const InsertValue& value = insert.values[i];
        if (value.kind == InsertValue::Kind::Null) {
            _data += "\\N";
            continue;
        }
        if (value.kind != InsertValue::Kind::Text) {
            _data += value.text;
            continue;
        }
        const std::string_view text = value.text;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const char c = text[at];
            switch (c) {
                case '\\':
                    _data += "\\\\";
                    break;
                case '\n':
                    _data += "\\n";
                    break;
                case '\r':
                    _data += "\\r";
                    break;
                case '\t':
                    _data += "\\t";
                    break;
                case '\'':
                    _data += c;
                    if (value.doubledQuotes) ++at;  // '' stands for one quote
                    break;
                default:
                    _data += c;
                    break;
            }
        }
    }
    _data += '\n';
    if (_data.size() >= kSendBytes) flush();
}

void InsertCopy::flush() {
    if (_data.empty() || _failure.code != 0) return;
    if (PQputCopyData(_conn, _data.data(), static_cast<int>(_data.size())) != 1) _failure = check(_conn, nullptr);
    _data.clear();
}

ResultMsg InsertCopy::end(const char* firstRow, std::size_t firstOrdinal) {
    flush();
    if (PQputCopyEnd(_conn, nullptr) != 1 && _failure.code == 0) _failure = check(_conn, nullptr);
    ResultMsg result;
    while (PGresult* raw = PQgetResult(_conn)) {
        ResultHandle answer(raw);
        ResultMsg checked = check(_conn, raw);
        if (checked.code == 0 || result.code != 0) continue;
        result = std::move(checked);
        const std::size_t line = failingLine(raw);
        if (line == 0) continue;
        // The copied rows are the batch's statements from firstRow on, one a line.
        BatchStatement row;
        std::size_t seen = 0;
        for (const char* p = firstRow; *p != '\0' && seen < line; p = row.next) {
            row = nextStatement(p, false);
            if (row.begin != row.end) ++seen;
        }
        if (seen == line) {
            result.message += "\nin statement " + std::to_string(firstOrdinal + line - 1) + " of the batch: ";
            result.message.append(row.begin, row.end);
        }
    }
    if (_failure.code != 0) return _failure;
    return result;
}

}  // namespace VarnelSpace::postgres
