#include "faults/ChildProcess.h"

#include <filesystem>

namespace vnl::faults {

std::string helperProgramPath(const std::string& name) {
    return std::string(VNL_HELPER_DIR) + "/" + name + VNL_HELPER_SUFFIX;
}

std::string faultChildPath() { return helperProgramPath("fault_child"); }

HelperProcess::HelperProcess(const std::vector<std::string>& args, const std::string& cwd,
                             const std::vector<std::pair<std::string, std::string>>& env, bool notifyPipe)
    : HelperProcess(faultChildPath(), args, cwd, cwd + "/child.err", env, notifyPipe) {}

void copyFiles(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
}

}  // namespace vnl::faults
