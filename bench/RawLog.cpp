#include "RawLog.h"

#include <easylogging++.h>

INITIALIZE_EASYLOGGINGPP

namespace vnl::bench {
namespace {

el::Logger* configuredLogger() {
    el::Configurations conf;
    conf.setToDefault();
    conf.setGlobally(el::ConfigurationType::Format, "%datetime{%Y-%M-%d%  %H:%m:%s,%g}[%level] %msg");
    conf.setGlobally(el::ConfigurationType::Enabled, "true");
    conf.setGlobally(el::ConfigurationType::ToFile, "true");
    conf.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
    conf.setGlobally(el::ConfigurationType::Filename, "log/%datetime{%Y%M%d}.log");
    conf.setGlobally(el::ConfigurationType::SubsecondPrecision, "3");
    conf.setGlobally(el::ConfigurationType::LogFlushThreshold, "0");
    conf.setGlobally(el::ConfigurationType::PerformanceTracking, "false");
    el::Logger* logger = el::Loggers::getLogger("default", true);
    el::Loggers::reconfigureLogger("default", conf);
    return logger;
}

}  // namespace

void rawDebugLine(const std::string& text) {
    static el::Logger* const logger = configuredLogger();
    el::base::Writer(el::Level::Debug, __FILE__, __LINE__, ELPP_FUNC).construct(logger) << text;
}

}  // namespace vnl::bench
