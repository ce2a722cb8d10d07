#include "sql/StatementText.h"

#include <cctype>

#include "platform/HostText.h"
#include "sql/ColumnKind.h"
#include "sql/Dialect.h"

namespace vnl::sql {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Without the space characters (0x20) at both ends.
std::string_view trimSpaces(std::string_view text) {
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

// The characters SQL itself reads as white space; a value surrounded by them
// still reads as the number inside.
bool isSqlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Without SQL white space at both ends.
std::string_view trimWhiteSpace(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSqlSpace(text[begin])) ++begin;
    while (end > begin && isSqlSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool isNumberOrNull(std::string_view text) { return isPlainNumber(text) || isNullWord(text); }

// text between two quote characters, every quote inside doubled.
void appendQuoted(std::string& out, std::string_view text, char quote) {
    out.push_back(quote);
    // Whole runs between quotes at a time: most texts hold none.
    for (size_t at = text.find(quote); at != std::string_view::npos; at = text.find(quote)) {
        out.append(text.data(), at + 1);
        out.push_back(quote);
        text.remove_prefix(at + 1);
    }
    out.append(text.data(), text.size());
    out.push_back(quote);
}

}  // namespace

bool isPlainNumber(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == exponentStart) return false;
    }
    return i == text.size();
}

bool isNullWord(std::string_view text) {
    static constexpr char kNull[] = "null";
    if (text.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != kNull[i]) return false;
    }
    return true;
}

void appendTextLiteral(std::string& out, std::string_view text) { appendQuoted(out, text, '\''); }

void appendIdentifier(std::string& out, std::string_view name) { appendQuoted(out, name, '"'); }

namespace {

// Rule of a text value (kind 2): a UTF-8 literal.
void appendTextValue(std::string& out, std::string_view value) {
    // A quote is ASCII and never a GBK trail byte, so doubling after the
    // conversion gives the same text as doubling before it.
    if (isAscii(value) || vnl::platform::hostTextIsUtf8()) {
        appendTextLiteral(out, value);
    } else {
        appendTextLiteral(out, vnl::platform::hostToUtf8(std::string(value)));
    }
}

// As written when it is, without surrounding white space, a plain number or
// NULL; otherwise a literal.
void appendRawValue(std::string& out, std::string_view value) {
    if (isNumberOrNull(trimWhiteSpace(value))) {
        out += value;
    } else {
        appendTextLiteral(out, value);
    }
}

bool isNumeric(ColumnKind kind) { return kind == ColumnKind::Integer || kind == ColumnKind::Real; }

}  // namespace

void appendRowValue(std::string& out, int columnType, std::string_view value) {
    const ColumnKind kind = kindOf(columnType);
    if (kind == ColumnKind::Text) {
        appendTextValue(out, value);
        return;
    }
    if (isNumeric(kind)) {
        // Only spaces count as blank here; the number test is on the value without them.
        std::string_view trimmed = trimSpaces(value);
        if (trimmed.empty()) {
            out += " null ";
        } else if (isNumberOrNull(trimmed)) {
            out += value;
        } else {
            appendTextLiteral(out, value);
        }
        return;
    }
    appendRawValue(out, value);
}

void appendUpdateValue(std::string& out, int columnType, std::string_view value) {
    const ColumnKind kind = kindOf(columnType);
    if (kind == ColumnKind::Text) {
        appendTextValue(out, value);
    } else if (isNumeric(kind) && trimWhiteSpace(value).empty()) {
        out += " null ";
    } else {
        appendRawValue(out, value);
    }
}

void appendCellValue(std::string& out, int columnType, const char* value) {
    if (value == nullptr) {
        out += "NULL";
    } else {
        appendRowValue(out, columnType, value);
    }
}

bool isComparison(std::string_view operation) {
    static constexpr std::string_view kComparisons[] = {"=", "!=", "<>", "<", "<=", ">", ">="};
    for (std::string_view comparison : kComparisons) {
        if (operation == comparison) return true;
    }
    if (operation.size() != 4) return false;
    static constexpr char kLike[] = "like";
    for (size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(operation[i])) != kLike[i]) return false;
    }
    return true;
}

void appendBoundWhere(std::string& out, const Dialect& dialect, const BoundCondition* conditions, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        out += i == 0 ? "  where " : " and ";
        dialect.appendName(out, conditions[i].column);
        out += ' ';
        out += conditions[i].operation;
        out += ' ';
        appendTextLiteral(out, conditions[i].value);
    }
}

void appendWhereClause(std::string& out, const std::list<VarnelSpace::IQueryCondition>& conditions) {
    if (conditions.empty()) return;
    out += "  where ";
    for (const auto& condition : conditions) {
        out += condition.columnName;
        out += condition.operation;
        out += condition.value;
        out += condition.connector;
    }
}

}  // namespace vnl::sql
