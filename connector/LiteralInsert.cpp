#include "LiteralInsert.h"

#include <cstring>

namespace VarnelSpace::sqlite {

namespace {

// The white space of SQLite's tokenizer (vertical tab is not among it).
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
// A character that SQLite would read as part of the word or number before it.
bool continuesToken(char c) { return isNameChar(c) || c == '$' || (static_cast<unsigned char>(c) & 0x80) != 0; }

const char* skipSpace(const char* p) {
    while (isSpace(*p)) ++p;
    return p;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The lower-case word at p in any letter case, as a whole word; past it, or null.
const char* keyword(const char* p, const char* word) {
    for (; *word != '\0'; ++word, ++p) {
        if (lower(*p) != *word) return nullptr;
    }
    return continuesToken(*p) ? nullptr : p;
}

// A plain name: a letter or "_", then letters, digits and "_"; past it, or null.
const char* name(const char* p) {
    if (!isLetter(*p) && *p != '_') return nullptr;
    while (isNameChar(*p)) ++p;
    return continuesToken(*p) ? nullptr : p;
}

constexpr char kLargestMagnitude[] = "9223372036854775808";  // 2^63
constexpr std::size_t kLargestDigits = sizeof kLargestMagnitude - 1;

// An integer literal of the given digits. SQLite keeps it an integer when it
// fits in 64 bits (2^63 itself only after a minus) and reads it as a real otherwise.
void classifyInteger(const char* digits, const char* end, bool negative, LiteralValue& value) {
    const char* significant = digits;
    while (significant < end && *significant == '0') ++significant;
    const auto count = static_cast<std::size_t>(end - significant);
    int order = -1;
    if (count > kLargestDigits) {
        order = 1;
    } else if (count == kLargestDigits) {
        order = std::memcmp(significant, kLargestMagnitude, kLargestDigits);
    }
    if (order < 0) {
        sqlite3_uint64 magnitude = 0;
        for (const char* p = significant; p < end; ++p) magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
        value.kind = LiteralValue::Kind::Integer;
        value.integer = negative ? -static_cast<sqlite3_int64>(magnitude) : static_cast<sqlite3_int64>(magnitude);
    } else if (order == 0 && negative) {
        value.kind = LiteralValue::Kind::Integer;
        value.integer = static_cast<sqlite3_int64>(-0x7fffffffffffffffLL - 1);
    } else {
        value.kind = LiteralValue::Kind::Real;
    }
}

// A number with an optional sign directly before it, as SQLite's tokenizer
// delimits numbers; past it, or null.
const char* number(const char* p, LiteralValue& value) {
    const char* signStart = p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const char* start = p;
    bool integer = true;
    if (isDigit(*p)) {
        while (isDigit(*p)) ++p;
        if (*p == '.') {
            integer = false;
            ++p;
            while (isDigit(*p)) ++p;
        }
    } else if (*p == '.' && isDigit(p[1])) {
        integer = false;
        ++p;
        while (isDigit(*p)) ++p;
    } else {
        return nullptr;
    }
    const char* digitsEnd = p;
    if (*p == 'e' || *p == 'E') {
        const bool exponent = isDigit(p[1]) || ((p[1] == '+' || p[1] == '-') && isDigit(p[2]));
        if (!exponent) return nullptr;
        integer = false;
        p += 2;
        while (isDigit(*p)) ++p;
    }
    if (continuesToken(*p) || *p == '.') return nullptr;

    if (integer)
        classifyInteger(start, digitsEnd, negative, value);
    else
        value.kind = LiteralValue::Kind::Real;
    if (value.kind == LiteralValue::Kind::Real) {
        // A plus sign only marks the number; a minus one stays with it.
        value.text = negative ? signStart : start;
        value.length = static_cast<std::size_t>(p - value.text);
    }
    return p;
}

// A quoted text; past its closing quote, or null when it does not close.
const char* text(const char* p, LiteralValue& value) {
    const char* q = p + 1;
    bool doubled = false;
    for (;; ++q) {
        if (*q == '\0') return nullptr;
        if (*q != '\'') continue;
        if (q[1] != '\'') break;
        doubled = true;
        ++q;
    }
    value.kind = LiteralValue::Kind::Text;
    value.text = p + 1;
    value.length = static_cast<std::size_t>(q - (p + 1));
    value.doubledQuotes = doubled;
    return q + 1;
}

const char* literal(const char* p, LiteralValue& value) {
    if (*p == '\'') return text(p, value);
    if (const char* past = keyword(p, "null")) {
        value.kind = LiteralValue::Kind::Null;
        return past;
    }
    return number(p, value);
}

// "(NAME, ...)" at p; past the ")", or null.
const char* columnList(const char* p) {
    ++p;
    for (;;) {
        p = name(skipSpace(p));
        if (p == nullptr) return nullptr;
        p = skipSpace(p);
        if (*p == ')') return p + 1;
        if (*p != ',') return nullptr;
        ++p;
    }
}

}  // namespace

bool parseLiteralInsert(const char* from, LiteralInsert& insert) {
    insert.values.clear();
    const char* p = skipSpace(from);
    insert.prefix = p;
    if ((p = keyword(p, "insert")) == nullptr) return false;
    if ((p = keyword(skipSpace(p), "into")) == nullptr) return false;
    if ((p = name(skipSpace(p))) == nullptr) return false;
    p = skipSpace(p);
    if (*p == '(' && (p = columnList(p)) == nullptr) return false;
    if ((p = keyword(skipSpace(p), "values")) == nullptr) return false;
    p = skipSpace(p);
    if (*p != '(') return false;
    ++p;
    insert.prefixLength = static_cast<std::size_t>(p - insert.prefix);
    for (;;) {
        LiteralValue& value = insert.values.emplace_back();
        if ((p = literal(skipSpace(p), value)) == nullptr) return false;
        p = skipSpace(p);
        if (*p == ')') break;
        if (*p != ',') return false;
        ++p;
    }
    p = skipSpace(p + 1);
    if (*p == ';') {
        insert.end = p + 1;
    } else if (*p == '\0') {
        insert.end = p;
    } else {
        return false;
    }
    return true;
}

bool parseRowIdQuery(const char* from, const char** begin, const char** end, const char** next) {
    static constexpr char kQuery[] = "select distinct last_insert_rowid() as rowid from ";
    const char* p = skipSpace(from);
    if (std::strncmp(p, kQuery, sizeof kQuery - 1) != 0) return false;
    const char* nameEnd = name(skipSpace(p + sizeof kQuery - 1));
    if (nameEnd == nullptr) return false;
    const char* q = skipSpace(nameEnd);
    if (*q == ';') {
        *next = q + 1;
    } else if (*q == '\0') {
        *next = q;
    } else {
        return false;
    }
    *begin = p;
    *end = nameEnd;
    return true;
}

}  // namespace VarnelSpace::sqlite
