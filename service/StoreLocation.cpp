#include "service/StoreLocation.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/DatabasePath.h"

namespace vnl::service {

using VarnelSpace::ResultMsg;

namespace {

constexpr std::string_view kUriPrefix = "postgresql://";
constexpr std::size_t kLongestServerName = 63;
// SQLite's code for a file that cannot be opened.
constexpr int kCannotOpen = 14;

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

ResultMsg refused(int line, const std::string& why) {
    return ResultMsg{1, std::string(kStoreConfigFile) + " line " + std::to_string(line) + ": " + why};
}

bool startsWithUri(const std::string& path) { return path.compare(0, kUriPrefix.size(), kUriPrefix) == 0; }

}  // namespace

ResultMsg parseStoreConfig(const std::string& text, StoreConfig& config) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const auto comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        line = trimmed(line);
        if (line.empty()) continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) return refused(number, "expected key = value");
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (key == "server") {
            config.server = value;
        } else if (key == "lock_timeout") {
            // Whole seconds, 1 to 3600.
            if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(value) < 1 || std::stoi(value) > 3600) {
                return refused(number, "lock_timeout takes whole seconds from 1 to 3600");
            }
            config.lockTimeoutSeconds = std::stoi(value);
        } else if (key == "schema_prefix") {
            config.schemaPrefix = value;
        } else {
            return refused(number, "unknown key " + key);
        }
    }
    return ResultMsg{};
}

ResultMsg locate(const std::string& path, StoreLocation& location) {
    location = StoreLocation{};
    location.path = path;
    StoreConfig config;
    std::ifstream file(kStoreConfigFile, std::ios::binary);
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        ResultMsg parsed = parseStoreConfig(text.str(), config);
        if (parsed.code != 0) return parsed;
    }
    location.lockTimeoutSeconds = config.lockTimeoutSeconds;
    if (startsWithUri(path)) {
        const auto fragment = path.find('#');
        location.onServer = true;
        location.server = path.substr(0, fragment);
        location.schema = fragment == std::string::npos ? "public" : path.substr(fragment + 1);
        location.fullPath = loggablePath(location.server) + "#" + location.schema;
    } else if (!config.server.empty()) {
        location.onServer = true;
        location.server = config.server;
        // The schema is named after the file as the operating system names
        // it; a path this system cannot reach is refused as on files.
        const std::optional<std::string> fileName = vnl::platform::databaseFileName(path);
        if (!fileName) return ResultMsg{kCannotOpen, "no form of the path on this system: " + path};
        const std::filesystem::path osPath(*fileName);
        location.schema = config.schemaPrefix + osPath.filename().string();
        location.fullPath = std::filesystem::absolute(osPath).lexically_normal().string();
    } else {
        return ResultMsg{};
    }
    if (location.schema.empty()) return ResultMsg{1, "no schema name in " + loggablePath(path)};
    if (location.schema.size() > kLongestServerName) {
        return ResultMsg{1, "schema name longer than 63 bytes (the server would cut it): " + location.schema};
    }
    return ResultMsg{};
}

std::string loggablePath(const std::string& path) {
    if (!startsWithUri(path)) return path;
    // The query part may hold a password too.
    std::string shown = path.substr(0, path.find('?'));
    const auto at = shown.find('@', kUriPrefix.size());
    const auto slash = shown.find('/', kUriPrefix.size());
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return shown;
    return std::string(kUriPrefix) + shown.substr(at + 1);
}

}  // namespace vnl::service
