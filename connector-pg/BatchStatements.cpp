#include "BatchStatements.h"

#include <cstring>

namespace VarnelSpace::postgres {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHighBit(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The characters that start and continue an unquoted name on the server.
bool startsName(char c) { return isLetter(c) || c == '_' || isHighBit(c); }
bool continuesName(char c) { return startsName(c) || isDigit(c) || c == '$'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The word [begin, end) equals word (lower case) in any letter case.
bool isWord(const char* begin, const char* end, const char* word) {
    const auto length = static_cast<std::size_t>(end - begin);
    if (length != std::strlen(word)) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (lower(begin[i]) != word[i]) return false;
    }
    return true;
}

// Past a '...' text starting at p (its opening quote); at the NUL when it
// does not close.
const char* skipText(const char* p, bool backslashQuotes) {
    for (++p; *p != '\0'; ++p) {
        if (backslashQuotes && *p == '\\' && p[1] != '\0') {
            ++p;
        } else if (*p == '\'') {
            if (p[1] != '\'') return p + 1;
            ++p;
        }
    }
    return p;
}

const char* skipQuotedName(const char* p) {
    for (++p; *p != '\0'; ++p) {
        if (*p == '"') {
            if (p[1] != '"') return p + 1;
            ++p;
        }
    }
    return p;
}

// The end of the tag of a dollar quote starting at p ("$" or "$name$"), or null.
const char* dollarTagEnd(const char* p) {
    const char* q = p + 1;
    if (startsName(*q)) {
        while (startsName(*q) || isDigit(*q)) ++q;
    }
    return *q == '$' ? q + 1 : nullptr;
}

const char* skipDollarQuote(const char* p, const char* tagEnd) {
    const auto tagLength = static_cast<std::size_t>(tagEnd - p);
    for (const char* q = tagEnd; *q != '\0'; ++q) {
        if (*q == '$' && std::strncmp(q, p, tagLength) == 0) return q + tagLength;
    }
    return p + std::strlen(p);
}

// Past a comment starting at p, or p when none starts there. Block comments nest.
const char* skipComment(const char* p) {
    if (p[0] == '-' && p[1] == '-') {
        while (*p != '\0' && *p != '\n') ++p;
        return p;
    }
    if (p[0] != '/' || p[1] != '*') return p;
    int depth = 0;
    while (*p != '\0') {
        if (p[0] == '/' && p[1] == '*') {
            ++depth;
            p += 2;
        } else if (p[0] == '*' && p[1] == '/') {
            p += 2;
            if (--depth == 0) return p;
        } else {
            ++p;
        }
    }
    return p;
}

// The server's client reads "CREATE [OR REPLACE] FUNCTION|PROCEDURE" bodies
// of BEGIN ATOMIC ... END, whose ";" end no statement, from the words alone;
// the same rule is kept here.
class FunctionBody {
public:
    // Notes the word [begin, end) read at parenthesis depth parens.
    void word(const char* begin, const char* end, int parens) {
        if (isWord(begin, end, "create") || isWord(begin, end, "function") || isWord(begin, end, "procedure") ||
            isWord(begin, end, "or") || isWord(begin, end, "replace")) {
            if (_words < sizeof _initials) _initials[_words] = lower(*begin);
        }
        ++_words;
        const bool defines =
            _initials[0] == 'c' &&
            (_initials[1] == 'f' || _initials[1] == 'p' ||
             (_initials[1] == 'o' && _initials[2] == 'r' && (_initials[3] == 'f' || _initials[3] == 'p')));
        if (!defines || parens != 0) return;
        if (isWord(begin, end, "begin")) {
            ++_depth;
        } else if (isWord(begin, end, "case")) {
            if (_depth > 0) ++_depth;
        } else if (isWord(begin, end, "end")) {
            if (_depth > 0) --_depth;
        }
    }
    bool inside() const { return _depth > 0; }

private:
    std::size_t _words = 0;
    char _initials[4] = {};
    int _depth = 0;
};

}  // namespace

const char* skipSpaceAndComments(const char* p) {
    for (;;) {
        while (isSpace(*p)) ++p;
        const char* past = skipComment(p);
        if (past == p) return p;
        p = past;
    }
}

bool mentionsQuoteSetting(const BatchStatement& statement) {
    static constexpr char kSetting[] = "standard_conforming_strings";
    constexpr std::size_t kLength = sizeof kSetting - 1;
    for (const char* p = statement.begin; p + kLength <= statement.end; ++p) {
        if (isWord(p, p + kLength, kSetting)) return true;
    }
    return false;
}

BatchStatement nextStatement(const char* from, bool backslashQuotes) {
    BatchStatement statement;
    const char* p = skipSpaceAndComments(from);
    statement.begin = p;
    const char* tokenEnd = p;
    int parens = 0;
    FunctionBody body;
    while (*p != '\0') {
        const char* past = skipComment(p);
        if (past != p || isSpace(*p)) {
            p = past != p ? past : p + 1;
            continue;
        }
        const char c = *p;
        if (c == ';' && parens == 0 && !body.inside()) {
            statement.end = tokenEnd;
            statement.next = p + 1;
            return statement;
        }
        if (c == '\'') {
            p = skipText(p, backslashQuotes);
        } else if (c == '"') {
            p = skipQuotedName(p);
        } else if (c == '$' && dollarTagEnd(p) != nullptr) {
            p = skipDollarQuote(p, dollarTagEnd(p));
        } else if (startsName(c)) {
            const char* wordStart = p;
            while (continuesName(*p)) ++p;
            // E'...' escapes with backslashes whatever the setting.
            if (p - wordStart == 1 && lower(c) == 'e' && *p == '\'') {
                p = skipText(p, true);
            } else {
                body.word(wordStart, p, parens);
            }
        } else if (isDigit(c)) {
            while (continuesName(*p) || *p == '.') ++p;
        } else {
            if (c == '(') ++parens;
            if (c == ')' && parens > 0) --parens;
            ++p;
        }
        tokenEnd = p;
    }
    statement.end = tokenEnd;
    statement.next = p;
    return statement;
}

bool isTransactionStatement(const BatchStatement& statement) {
    static const char* const kWords[] = {"begin",    "start", "commit",    "end",
                                         "rollback", "abort", "savepoint", "release"};
    const char* p = statement.begin;
    while (p < statement.end && continuesName(*p)) ++p;
    for (const char* word : kWords) {
        if (isWord(statement.begin, p, word)) return true;
    }
    if (!isWord(statement.begin, p, "prepare")) return false;
    const char* second = skipSpaceAndComments(p);
    const char* secondEnd = second;
    while (secondEnd < statement.end && continuesName(*secondEnd)) ++secondEnd;
    return isWord(second, secondEnd, "transaction");
}

namespace {

// Reads [p, end) left to right; every read that fails gives null.
class InsertReader {
public:
    explicit InsertReader(const char* end) : _end(end) {}

    const char* space(const char* p) const {
        while (p != nullptr && p < _end && isSpace(*p)) ++p;
        return p;
    }
    // The keyword (lower case) as a whole word.
    const char* keyword(const char* p, const char* word) const {
        if (p == nullptr) return nullptr;
        for (; *word != '\0'; ++word, ++p) {
            if (p >= _end || lower(*p) != *word) return nullptr;
        }
        return p < _end && continuesName(*p) ? nullptr : p;
    }
    // A name in ASCII letters, digits and "_", or a double-quoted one.
    const char* name(const char* p) const {
        if (p == nullptr || p >= _end) return nullptr;
        if (*p == '"') {
            const char* past = skipQuotedName(p);
            return past <= _end && past[-1] == '"' && past - p > 2 ? past : nullptr;
        }
        if (!isLetter(*p) && *p != '_') return nullptr;
        while (p < _end && (isLetter(*p) || isDigit(*p) || *p == '_')) ++p;
        return p < _end && continuesName(*p) ? nullptr : p;
    }
    const char* punctuation(const char* p, char c) const {
        return p != nullptr && p < _end && *p == c ? p + 1 : nullptr;
    }
    const char* columnList(const char* p) const {
        p = punctuation(p, '(');
        for (;;) {
            p = space(name(space(p)));
            if (p == nullptr) return nullptr;
            if (const char* past = punctuation(p, ')')) return past;
            p = punctuation(p, ',');
        }
    }
    const char* literal(const char* p, InsertValue& value) const {
        if (p == nullptr || p >= _end) return nullptr;
        if (*p == '\'') return text(p, value);
        if (const char* past = keyword(p, "null")) {
            value.kind = InsertValue::Kind::Null;
            return past;
        }
        return number(p, value);
    }

private:
    const char* text(const char* p, InsertValue& value) const {
        const char* q = p + 1;
        bool doubled = false;
        for (;; ++q) {
            if (q >= _end) return nullptr;
            if (*q != '\'') continue;
            if (q + 1 >= _end || q[1] != '\'') break;
            doubled = true;
            ++q;
        }
        value.kind = InsertValue::Kind::Text;
        value.doubledQuotes = doubled;
        value.text = std::string_view(p + 1, static_cast<std::size_t>(q - (p + 1)));
        return q + 1;
    }

    // A sign directly before digits, with at most one point and an exponent.
    const char* number(const char* p, InsertValue& value) const {
        const char* start = p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        const char* digits = p;
        bool integer = true;
        while (p < _end && isDigit(*p)) ++p;
        const char* digitsEnd = p;
        if (p < _end && *p == '.') {
            integer = false;
            ++p;
            while (p < _end && isDigit(*p)) ++p;
        }
        if (p - digits == (integer ? 0 : 1)) return nullptr;  // no digit at all
        if (p < _end && (*p == 'e' || *p == 'E')) {
            integer = false;
            ++p;
            if (p < _end && (*p == '+' || *p == '-')) ++p;
            const char* exponent = p;
            while (p < _end && isDigit(*p)) ++p;
            if (p == exponent) return nullptr;
        }
        if (p < _end && (continuesName(*p) || *p == '.')) return nullptr;
        value.text = std::string_view(start, static_cast<std::size_t>(p - start));
        value.kind = integer ? integerKind(digits, digitsEnd, negative) : InsertValue::Kind::Numeric;
        return p;
    }

    // The server reads an integer literal as integer when it fits in 32
    // bits, as bigint when it fits in 64 (a minus sign applied), as numeric
    // otherwise.
    static InsertValue::Kind integerKind(const char* digits, const char* end, bool negative) {
        while (digits < end - 1 && *digits == '0') ++digits;
        const std::string_view magnitude(digits, static_cast<std::size_t>(end - digits));
        auto atMost = [&magnitude](std::string_view limit) {
            return magnitude.size() < limit.size() || (magnitude.size() == limit.size() && magnitude <= limit);
        };
        if (atMost("2147483647")) return InsertValue::Kind::Int4;
        if (atMost(negative ? "9223372036854775808" : "9223372036854775807")) return InsertValue::Kind::Int8;
        return InsertValue::Kind::Numeric;
    }

    const char* _end;
};

}  // namespace

bool parseRowInsert(const BatchStatement& statement, RowInsert& insert) {
    insert.values.clear();
    const InsertReader read(statement.end);
    const char* p = read.space(read.keyword(statement.begin, "insert"));
    p = read.space(read.keyword(p, "into"));
    const char* table = p;
    const char* tableEnd = read.name(p);
    p = read.space(tableEnd);
    if (p == nullptr) return false;
    insert.table = std::string_view(table, static_cast<std::size_t>(tableEnd - table));
    insert.columns = {};
    if (*p == '(') {
        const char* list = p;
        p = read.columnList(p);
        if (p == nullptr) return false;
        insert.columns = std::string_view(list + 1, static_cast<std::size_t>(p - 1 - (list + 1)));
        p = read.space(p);
    }
    p = read.space(read.keyword(p, "values"));
    p = read.punctuation(p, '(');
    if (p == nullptr) return false;
    insert.prefix = std::string_view(statement.begin, static_cast<std::size_t>(p - statement.begin));
    for (;;) {
        p = read.space(read.literal(read.space(p), insert.values.emplace_back()));
        if (p == nullptr) return false;
        if (*p == ')') break;
        p = read.punctuation(p, ',');
    }
    const char* suffix = p;
    p = read.space(p + 1);
    insert.returning = p != statement.end;
    if (insert.returning) {
        p = read.space(read.name(read.space(read.keyword(p, "returning"))));
        if (p != statement.end) return false;
    }
    insert.suffix = std::string_view(suffix, static_cast<std::size_t>(statement.end - suffix));
    return true;
}

}  // namespace VarnelSpace::postgres
