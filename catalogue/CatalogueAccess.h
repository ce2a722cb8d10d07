#pragma once

// The read and write machinery every catalogue operation shares: one query
// with its rows handed to a callback, rows and conditions for the row writes,
// the commit that hands back a new row id, and the SQL text pieces.

#include <functional>
#include <initializer_list>
#include <list>
#include <string>

#include "VarnelSpace/Records.h"
#include "VarnelSpace/ResultMsg.h"
#include "VarnelSpace/SqliteVNI.h"

namespace VarnelSpace {
class VNLSession;
}

namespace vnl::catalogue {

using VarnelSpace::IQueryCondition;
using VarnelSpace::ITableData;
using VarnelSpace::ResultMsg;
using VarnelSpace::ResultSetI;
using VarnelSpace::VNLSession;

// The result of every operation on a manager without a session.
ResultMsg noSession();

// Runs one query on a fresh statement of the session's connection and calls
// onRow for every row; result takes executeQuery's code and message. When
// no statement can be had (or there is no session) nothing runs and result
// is left as it is. Statement and result set are given back on every path.
void forEachRow(VNLSession* session, const std::string& sql, ResultMsg& result,
                const std::function<void(ResultSetI&)>& onRow);

// True when the query yields at least one row (only the first is asked
// for); result as for forEachRow.
bool hasRow(VNLSession* session, const std::string& sql, ResultMsg& result);

// One column of a row write: its name, kind (1 integer, 2 text) and value.
struct Field {
    const char* name;
    int kind;
    std::string value;
};

ITableData makeRow(const char* table, std::initializer_list<Field> fields);

// Adds fields after the ones row holds.
void appendFields(ITableData& row, std::initializer_list<Field> fields);

// A condition of a WHERE clause, texts used verbatim.
IQueryCondition condition(const char* column, const char* operation, std::string value,
                          const char* connector = "");

// Queues the insert of row with its row-id query and commits. On success
// the message is the new ID followed by ";" and newId (when given)
// receives the ID.
ResultMsg insertAndCommit(VNLSession* session, const ITableData& row, int* newId = nullptr);

// Queues the update of the rows that match conditions. With commitNow the
// session commits as well and the result is the commit's; otherwise it is
// the queuing call's.
ResultMsg updateRows(VNLSession* session, const ITableData& row,
                     std::list<IQueryCondition> conditions, bool commitNow);

// The ID a successful insert commit reports: its message up to the first ";".
int rowIdOf(const ResultMsg& committed);

// Integers in SQL: decimal text.
std::string num(int value);

// text between single quotes with every quote inside doubled.
std::string textLiteral(const std::string& text);

// A caller's name compared with stored names, which are UTF-8: converted
// from GBK, then written as a text literal.
std::string nameLiteral(const std::string& gbkName);

// Leading and trailing blanks removed; when nothing is left, name + "_" + version.
std::string innerNameOrDefault(std::string innerName, const std::string& name, int version);

}  // namespace vnl::catalogue
