#include "faults/FaultSupport.h"

#include <fstream>

#include "support/StdoutCapture.h"

using namespace VarnelSpace;

namespace vnl::faults {

ResultMsg createTable(VNLSession* session, const std::string& table,
                      const std::vector<std::pair<std::string, int>>& columns) {
    MTable record;
    record.Name = table;
    record.innerName = table;
    std::list<MNormalColumn> columnRecords;
    for (const auto& [name, kind] : columns) {
        MNormalColumn& column = columnRecords.emplace_back();
        column.Name = name;
        column.innerName = name;
        column.DataType = kind;
        column.MaxLength = 200;
        column.NumPresision = 4;
    }
    InstanceDataManager builder(session, 0);
    test::StdoutCapture capture;
    capture.start();
    ResultMsg result = builder.addMTableInstance(record, columnRecords);
    capture.stop();
    return result;
}

void queueRows(VNLSession* session, int first, int count) {
    InstanceDataManager data(session, 0);
    for (int seq = first; seq < first + count; ++seq) {
        data.addITableData(
            test::makeRow("Rows", {{"Seq", 1, std::to_string(seq)}, {"Label", 2, "label " + std::to_string(seq)}}), 0);
    }
}

ResultMsg quietCommit(VNLSession* session) {
    test::StdoutCapture capture;
    capture.start();
    ResultMsg result = session->commit();
    capture.stop();
    return result;
}

QueryResult libraryQuery(VNLSession* session, const std::string& sql, int columns) {
    QueryResult out;
    ConnectionI* connection = session->connection();
    StatementI* statement = nullptr;
    if (connection->createStatement(&statement) != 0 || statement == nullptr) {
        out.result = ResultMsg{1, "no statement"};
        return out;
    }
    statement->setSql(sql);
    ResultSetI* rows = nullptr;
    out.result = statement->executeQuery(&rows);
    if (rows != nullptr) {
        while (rows->next()) {
            std::vector<std::string>& row = out.rows.emplace_back();
            for (int c = 1; c <= columns; ++c) row.push_back(rows->getString(c));
        }
    }
    statement->closeResultSet(&rows);
    connection->releaseStatement(statement);
    return out;
}

std::string integrityCheck(VNLSession* session) {
    QueryResult check = libraryQuery(session, "PRAGMA integrity_check", 1);
    if (check.result.code != 0) return "query failed: " + utf8(check.result.message);
    return check.rows.empty() ? "no rows" : check.rows.front().front();
}

void writeQuietLogConfig(const std::string& dir) {
    std::ofstream conf(dir + "/VNlog.conf");
    conf << "* GLOBAL:\n    TO_FILE = false\n    TO_STANDARD_OUTPUT = false\n"
            "* DEBUG:\n    ENABLED = false\n";
}

std::string utf8(const std::string& gbk) { return StringHelper::GBKToUTF8(gbk); }

}  // namespace vnl::faults

namespace vnl::faults {

ResultMsg readRows(VNLSession* session, const std::string& table, std::vector<std::string>& labels) {
    MNormalColumn label;
    label.innerName = "Label";
    label.DataType = 2;
    IOrderClause byId;
    byId.orderColumn = "ID";
    byId.orderDirection = "asc";
    std::list<ITableData> rows;
    InstanceDataManager data(session, 0);
    test::StdoutCapture capture;
    capture.start();
    ResultMsg result = data.getITableData(table, {label}, {}, rows, &byId);
    capture.stop();
    for (const ITableData& row : rows) labels.push_back(row.columnValues[0]);
    return result;
}

std::string encodeResult(const ResultMsg& result) {
    static const char kDigits[] = "0123456789abcdef";
    std::string line = std::to_string(result.code) + "\t";
    for (unsigned char c : result.message) {
        line += kDigits[c >> 4];
        line += kDigits[c & 15];
    }
    return line;
}

ResultMsg decodeResult(const std::string& line) {
    ResultMsg result;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return ResultMsg{-1, "undecodable: " + line};
    result.code = std::stoi(line.substr(0, tab));
    for (size_t i = tab + 1; i + 1 < line.size(); i += 2) {
        result.message += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
    }
    return result;
}

}  // namespace vnl::faults
