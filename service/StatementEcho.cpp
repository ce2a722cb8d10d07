#include "service/StatementEcho.h"

#include <atomic>

#include "VarnelSpace/VNLService.h"

namespace vnl::service {
namespace {

std::atomic<bool> g_statementEcho{true};
thread_local bool t_quiet = false;

}  // namespace

QuietStatements::QuietStatements() : _previous(t_quiet) { t_quiet = true; }

QuietStatements::~QuietStatements() { t_quiet = _previous; }

bool statementEcho() { return !t_quiet && g_statementEcho.load(std::memory_order_relaxed); }

}  // namespace vnl::service

namespace VarnelSpace {

void VNLService::setStatementEcho(bool echo) { vnl::service::g_statementEcho.store(echo, std::memory_order_relaxed); }

}  // namespace VarnelSpace
