#include "catalogue/CatalogueAccess.h"

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/StringHelper.h"
#include "VarnelSpace/VNLService.h"

namespace vnl::catalogue {

using VarnelSpace::ConnectionI;
using VarnelSpace::InstanceDataManager;
using VarnelSpace::StatementI;
using VarnelSpace::StringHelper;

namespace {

// A statement and its result set, given back to their makers when it goes.
class Query {
public:
    explicit Query(ConnectionI* connection) : _connection(connection) {
        _connection->createStatement(&_statement);
    }
    ~Query() {
        if (_statement != nullptr) _statement->closeResultSet(&_resultSet);
        _connection->releaseStatement(_statement);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool ready() const { return _statement != nullptr; }
    ResultSetI* resultSet() const { return _resultSet; }

    ResultMsg run(const std::string& sql) {
        _statement->setSql(sql);
        return _statement->executeQuery(&_resultSet);
    }

private:
    ConnectionI* _connection;
    StatementI* _statement = nullptr;
    ResultSetI* _resultSet = nullptr;
};

}  // namespace

ResultMsg noSession() { return ResultMsg{0, "_pSession = NULL !"}; }

void forEachRow(VNLSession* session, const std::string& sql, ResultMsg& result,
                const std::function<void(ResultSetI&)>& onRow) {
    if (session == nullptr) return;
    Query query(session->connection());
    if (!query.ready()) return;
    result = query.run(sql);
    if (ResultSetI* rows = query.resultSet()) {
        while (rows->next()) onRow(*rows);
        const ResultMsg failed = rows->readError();
        if (failed.code != 0) result = failed;
    }
}

bool hasRow(VNLSession* session, const std::string& sql, ResultMsg& result) {
    if (session == nullptr) return false;
    Query query(session->connection());
    if (!query.ready()) return false;
    result = query.run(sql);
    return query.resultSet() != nullptr && query.resultSet()->next();
}

ITableData makeRow(const char* table, std::initializer_list<Field> fields) {
    ITableData row;
    row.tableName = table;
    row.columnCount = 0;
    appendFields(row, fields);
    return row;
}

void appendFields(ITableData& row, std::initializer_list<Field> fields) {
    for (const Field& field : fields) {
        const int i = row.columnCount++;
        row.columnNames[i] = field.name;
        row.columnTypes[i] = field.kind;
        row.columnValues[i] = field.value;
    }
}

IQueryCondition condition(const char* column, const char* operation, std::string value,
                          const char* connector) {
    IQueryCondition c;
    c.columnName = column;
    c.operation = operation;
    c.value = std::move(value);
    c.connector = connector;
    return c;
}

ResultMsg insertAndCommit(VNLSession* session, const ITableData& row, int* newId) {
    InstanceDataManager writer(session, 0);
    ResultMsg result = writer.addITableData(row, 1);
    if (result.code != 0) return result;
    result = session->commit();
    if (result.code == 0 && newId != nullptr) *newId = rowIdOf(result);
    return result;
}

ResultMsg updateRows(VNLSession* session, const ITableData& row,
                     std::list<IQueryCondition> conditions, bool commitNow) {
    InstanceDataManager writer(session, 0);
    ResultMsg result = writer.updateITableData(row, std::move(conditions));
    if (!commitNow || result.code != 0) return result;
    return session->commit();
}

int rowIdOf(const ResultMsg& committed) {
    std::vector<std::string> pieces = StringHelper::splitString(committed.message, ";");
    return pieces.empty() ? 0 : StringHelper::string2int(pieces.front());
}

std::string num(int value) { return StringHelper::int2String(value); }

std::string textLiteral(const std::string& text) {
    std::string literal = "'";
    literal.reserve(text.size() + 2);
    for (char c : text) {
        literal += c;
        if (c == '\'') literal += '\'';
    }
    literal += '\'';
    return literal;
}

std::string nameLiteral(const std::string& gbkName) {
    return textLiteral(StringHelper::GBKToUTF8(gbkName));
}

std::string innerNameOrDefault(std::string innerName, const std::string& name, int version) {
    StringHelper::TrimLeftSpace(innerName);
    StringHelper::TrimRightSpace(innerName);
    if (innerName.empty()) innerName = name + "_" + num(version);
    return innerName;
}

}  // namespace vnl::catalogue
