// vnl --version: the library's version and the version of SQLite it runs on.

#include <VarnelSpace/Version.h>

#include "Commands.h"

namespace vnl::tool {

VersionReport runVersion() {
    VersionReport report;
    report.library = VNL_VERSION_STRING;
    // An in-memory database of the library's connector: no file, no log.
    VarnelSpace::ConnProviderSqlite provider(":memory:");
    VarnelSpace::ConnectionI* connection = nullptr;
    const int opened = provider.createConnection(&connection);
    if (opened != 0 || connection == nullptr) {
        throw Failure{kExitFailed, "asking SQLite for its version: code " + std::to_string(opened), opened};
    }
    const VarnelSpace::ResultMsg asked = connection->executeSql("select sqlite_version()");
    provider.releaseConnection(connection);
    require("asking SQLite for its version", asked);
    // The connector gives a returned row's first value followed by ";".
    report.sqlite = asked.message.substr(0, asked.message.find(';'));
    return report;
}

}  // namespace vnl::tool
