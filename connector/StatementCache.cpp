#include "StatementCache.h"

#include "SqlText.h"

namespace VarnelSpace::sqlite {

namespace {

// More distinct statements than this empty the cache and start it again.
constexpr std::size_t kMaxEntries = 64;

// Real literals are bound as their text and converted by SQLite itself, with
// the same conversion the parser applies to the literal.
constexpr char kRealPlaceholder[] = "CAST(? AS REAL)";

}  // namespace

sqlite3_stmt* StatementCache::prepared(const char* from, const char** next) {
    if (parseLiteralInsert(from, _insert)) {
        sqlite3_stmt* statement = insertStatement(_insert);
        if (statement != nullptr) *next = _insert.end;
        return statement;
    }
    const char* begin = nullptr;
    const char* end = nullptr;
    const char* past = nullptr;
    if (!parseRowIdQuery(from, &begin, &end, &past)) return nullptr;
    sqlite3_stmt* statement = rowIdQuery(begin, end);
    if (statement != nullptr) *next = past;
    return statement;
}

sqlite3_stmt* StatementCache::insertStatement(const LiteralInsert& insert) {
    // The key is the text before the literals and the kind of placeholder of each.
    _key.assign(insert.prefix, insert.prefixLength);
    _key += '\n';
    for (const LiteralValue& value : insert.values) _key += value.kind == LiteralValue::Kind::Real ? 'r' : 'p';

    sqlite3_stmt* statement = nullptr;
    if (_lastUsed != nullptr && _lastUsed->key == _key) {
        statement = _lastUsed->statement.get();
    } else {
        _sql.assign(insert.prefix, insert.prefixLength);
        for (std::size_t i = 0; i < insert.values.size(); ++i) {
            if (i > 0) _sql += ',';
            _sql += insert.values[i].kind == LiteralValue::Kind::Real ? kRealPlaceholder : "?";
        }
        _sql += ')';
        // Without a statement the text runs uncached, which reports its error.
        ignoreResult(statementFor(_key, _sql, &statement));
    }
    if (statement == nullptr || !bindLiterals(statement, insert)) return nullptr;
    return statement;
}

sqlite3_stmt* StatementCache::rowIdQuery(const char* begin, const char* end) {
    _key.assign(begin, end);
    if (_lastUsed != nullptr && _lastUsed->key == _key) return _lastUsed->statement.get();
    sqlite3_stmt* statement = nullptr;
    ignoreResult(statementFor(_key, _key, &statement));  // as for the inserts
    return statement;
}

ResultMsg StatementCache::statementOf(const std::string& sql, sqlite3_stmt** statement) {
    return statementFor(sql, sql, statement);
}

ResultMsg StatementCache::statementFor(const std::string& key, const std::string& sql, sqlite3_stmt** statement) {
    *statement = nullptr;
    for (const auto& entry : _entries) {
        if (entry->key == key) {
            _lastUsed = entry.get();
            *statement = entry->statement.get();
            return ResultMsg();
        }
    }
    StatementHandle prepared;
    const char* tail = nullptr;
    ResultMsg result = prepare(_db, sql.c_str(), prepared, &tail);
    if (result.code != 0) return result;
    // Only a text of exactly one statement is kept.
    if (!prepared || *tail != '\0') return failure(SQLITE_MISUSE, "not one statement: " + sql);
    if (_entries.size() >= kMaxEntries) {
        _entries.clear();
        _lastUsed = nullptr;
    }
    _entries.push_back(std::make_unique<Entry>(Entry{key, std::move(prepared)}));
    _lastUsed = _entries.back().get();
    *statement = _lastUsed->statement.get();
    return result;
}

bool StatementCache::bindLiterals(sqlite3_stmt* statement, const LiteralInsert& insert) {
    if (static_cast<std::size_t>(sqlite3_bind_parameter_count(statement)) != insert.values.size()) return false;
    if (_unquoted.size() < insert.values.size()) _unquoted.resize(insert.values.size());
    for (std::size_t i = 0; i < insert.values.size(); ++i) {
        const LiteralValue& value = insert.values[i];
        const int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        switch (value.kind) {
            case LiteralValue::Kind::Null:
                rc = sqlite3_bind_null(statement, index);
                break;
            case LiteralValue::Kind::Integer:
                rc = sqlite3_bind_int64(statement, index, value.integer);
                break;
            case LiteralValue::Kind::Real:
                rc = sqlite3_bind_text64(statement, index, value.text, value.length, SQLITE_STATIC, SQLITE_UTF8);
                break;
            case LiteralValue::Kind::Text:
                if (!value.doubledQuotes) {
                    rc = sqlite3_bind_text64(statement, index, value.text, value.length, SQLITE_STATIC, SQLITE_UTF8);
                    break;
                }
                {
                    // Each '' of the literal stands for one quote.
                    std::string& unquoted = _unquoted[i];
                    unquoted.clear();
                    for (std::size_t k = 0; k < value.length; ++k) {
                        unquoted += value.text[k];
                        if (value.text[k] == '\'') ++k;
                    }
                    rc = sqlite3_bind_text64(statement, index, unquoted.data(), unquoted.size(), SQLITE_STATIC,
                                             SQLITE_UTF8);
                }
                break;
        }
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

void StatementCache::releaseBindings() {
    for (const auto& entry : _entries) sqlite3_clear_bindings(entry->statement.get());
}

}  // namespace VarnelSpace::sqlite
