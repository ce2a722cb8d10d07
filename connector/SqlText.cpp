#include "SqlText.h"

#include <cstring>

namespace VarnelSpace::sqlite {

namespace {

bool isSqlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool isWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           (static_cast<unsigned char>(c) & 0x80) != 0;
}

// Skips white space, "-- ..." line comments and "/* ... */" block comments.
const char* skipSpaceAndComments(const char* p, const char* end) {
    while (p < end) {
        if (isSqlSpace(*p)) {
            ++p;
        } else if (*p == '-' && p + 1 < end && p[1] == '-') {
            p += 2;
            while (p < end && *p != '\n') ++p;
        } else if (*p == '/' && p + 1 < end && p[1] == '*') {
            p += 2;
            while (p < end && !(*p == '*' && p + 1 < end && p[1] == '/')) ++p;
            p = p < end ? p + 2 : end;
        } else {
            break;
        }
    }
    return p;
}

bool equalsIgnoringCase(const char* word, size_t length, const char* keyword) {
    if (std::strlen(keyword) != length) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = word[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != keyword[i]) return false;
    }
    return true;
}

}  // namespace

bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

ResultMsg nulFailure() { return failure(SQLITE_MISUSE, "SQL text holds a NUL byte"); }

ResultMsg prepare(sqlite3* db, const char* from, StatementHandle& stmt, const char** tail) {
    sqlite3_stmt* raw = nullptr;
    const char* rest = nullptr;
    int rc = sqlite3_prepare_v2(db, from, -1, &raw, &rest);
    stmt.reset(raw);
    if (tail != nullptr) *tail = rest;
    return check(db, rc);
}

bool isTransactionStatement(const char* begin, const char* end) {
    static const char* const kKeywords[] = {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE"};
    const char* word = skipSpaceAndComments(begin, end);
    const char* wordEnd = word;
    while (wordEnd < end && isWordChar(*wordEnd)) ++wordEnd;
    const auto length = static_cast<size_t>(wordEnd - word);
    for (const char* keyword : kKeywords) {
        if (equalsIgnoringCase(word, length, keyword)) return true;
    }
    return false;
}

std::string quoteIdentifier(const std::string& name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace VarnelSpace::sqlite
