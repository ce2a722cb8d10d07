#pragma once

// Whether sessions print their statements to standard output: the
// process-wide switch of VNLService::setStatementEcho, and calls made on
// behalf of hosts that own standard output, which never print.

namespace vnl::service {

// While one is alive on a thread, no session prints on that thread.
class QuietStatements {
public:
    QuietStatements();
    ~QuietStatements();
    QuietStatements(const QuietStatements&) = delete;
    QuietStatements& operator=(const QuietStatements&) = delete;

private:
    bool _previous;
};

// True when the switch is on and no QuietStatements is alive on this thread.
bool statementEcho();

}  // namespace vnl::service
