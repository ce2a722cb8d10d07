// The storage Easylogging++ needs, made once when the library is loaded. The
// library is built so that this opens no log file and installs no signal
// handler; the logger is configured on first use (Logger.cpp).

#include <easylogging++.h>

INITIALIZE_EASYLOGGINGPP
