#pragma once

// A record of every text the library hands the connector, for comparing the
// statements of two builds. Off unless the environment variable
// VNL_SQL_TRACE names a file when the first text is traced; each record is
// then appended to it as one line: the kind ("exec", "query", "begin",
// "commit", "rollback", "blob-write", "blob-read"), a space and the text,
// with backslashes doubled and line breaks written as \n.

#include <string_view>

namespace VarnelSpace::sqlite {

void traceSql(std::string_view kind, std::string_view text);

}  // namespace VarnelSpace::sqlite
