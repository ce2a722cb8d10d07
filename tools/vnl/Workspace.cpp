#include "Workspace.h"

#include <filesystem>
#include <system_error>

#include "ServerSchema.h"
#include "Terminal.h"
#include "service/StoreLocation.h"

namespace vnl::tool {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCatalogueName = "VNLConfig.vnl";
constexpr std::string_view kServerLocation = "postgresql://";

bool isServerLocation(const std::string& argument) { return argument.rfind(kServerLocation, 0) == 0; }

// Where the library puts the path it is given, by its own rules.
vnl::service::StoreLocation storeOf(const FilePath& path) {
    vnl::service::StoreLocation location;
    require("finding the store of " + path.shown, vnl::service::locate(path.library, location));
    return location;
}

// A path as the library gets it, shown as given: a location without its
// credentials, its "#schema" kept.
FilePath unlocated(const std::string& native, const std::string& library) {
    const std::size_t fragment = isServerLocation(native) ? native.find('#') : std::string::npos;
    const std::string shown = fragment == std::string::npos
                                  ? vnl::service::loggablePath(native)
                                  : vnl::service::loggablePath(native.substr(0, fragment)) + native.substr(fragment);
    return FilePath{native, library, argumentToUtf8(shown), false, ""};
}

// The same with where the library puts it, by the configuration of the working folder.
FilePath stored(FilePath path) {
    const vnl::service::StoreLocation location = storeOf(path);
    path.onServer = location.onServer;
    path.schema = argumentToUtf8(location.schema);
    return path;
}

bool isFile(const std::string& native) {
    std::error_code error;
    return fs::is_regular_file(fsPath(native), error);
}

}  // namespace

Workspace::Workspace(const GlobalOptions& options) : _startFolder(pathText(fs::current_path())) {
    if (!options.catalogue.empty()) {
        if (isServerLocation(options.catalogue)) {
            throw Failure{kExitUsage, "--catalogue: takes a file; a catalogue on a server is named by a " +
                                          std::string(vnl::service::kStoreConfigFile) + " in the working folder"};
        }
        // Its folder's configuration counts, not the starting folder's.
        const FilePath given = resolved(options.catalogue);
        const fs::path catalogue = fsPath(given.native);
        if (catalogue.filename() != kCatalogueName) {
            throw Failure{kExitUsage, "--catalogue: the library reads its catalogue as " + std::string(kCatalogueName) +
                                          ", not " + argumentToUtf8(pathText(catalogue.filename()))};
        }
        const fs::path folder = catalogue.parent_path();
        std::error_code error;
        fs::current_path(folder, error);
        if (error) throw Failure{kExitFailed, "--catalogue: cannot work in the folder of " + given.shown};
    }
    _service = std::make_unique<VarnelSpace::VNLService>();
    // The library opens its catalogue relative to the working folder, unmapped.
    _catalogue = stored(unlocated(pathText(fs::current_path() / kCatalogueName), _service->catalogPath()));
}

Workspace::~Workspace() = default;

FilePath Workspace::path(const std::string& argument) const { return stored(resolved(argument)); }

FilePath Workspace::resolved(const std::string& argument) const {
    // A server location is no path: the library takes it as it is.
    if (isServerLocation(argument)) return unlocated(argument, argument);
    const auto mapped = [&](const std::string& path) {
        const std::optional<std::string> native = mappedPath(path);
        if (!native) {
            throw Failure{kExitFailed, argumentToUtf8(argument) +
                                           " names a network share or a device, which the library does not open here"};
        }
        return *native;
    };
    // The library maps the whole path it is given, so the resolved path is mapped once more.
    fs::path full = fsPath(mapped(argument));
    if (full.is_relative()) full = fsPath(_startFolder) / full;
    const std::string native = mapped(pathText(full.lexically_normal()));
    return unlocated(native, libraryPath(native));
}

bool Workspace::exists(const FilePath& file) const {
    if (file.onServer) return schemaExists(storeOf(file));
    std::error_code error;
    return fs::exists(fsPath(file.native), error);
}

void Workspace::requireCatalogue() const {
    if (_catalogue.onServer) {
        if (!exists(_catalogue)) {
            throw Failure{kExitFailed, "no catalogue: schema " + _catalogue.schema + " does not exist on the server"};
        }
    } else if (!isFile(_catalogue.native)) {
        throw Failure{kExitFailed, "no catalogue: " + _catalogue.shown + " does not exist"};
    }
}

std::unique_ptr<VarnelSpace::VNLSession> Workspace::openCatalogue() {
    requireCatalogue();
    VarnelSpace::VNLSession* session = nullptr;
    const VarnelSpace::ResultMsg opened = _service->createSession(_service->catalogPath(), session);
    std::unique_ptr<VarnelSpace::VNLSession> owned(session);
    require("opening the catalogue", opened);
    if (!owned) throw Failure{kExitFailed, "opening the catalogue: no session"};
    return owned;
}

std::unique_ptr<VarnelSpace::VNLSession> Workspace::openFile(const FilePath& file) {
    // The library would create a missing file or schema.
    if (file.onServer) {
        if (!exists(file)) {
            throw Failure{kExitFailed, "no such store on the server: " + file.shown + " (schema " + file.schema +
                                           " does not exist)"};
        }
    } else if (!isFile(file.native)) {
        throw Failure{kExitFailed, "no such file: " + file.shown};
    }
    VarnelSpace::VNLSession* session = nullptr;
    const VarnelSpace::ResultMsg opened = _service->createSession(file.library, session);
    std::unique_ptr<VarnelSpace::VNLSession> owned(session);
    require("opening " + file.shown, opened);
    if (!owned) throw Failure{kExitFailed, "opening " + file.shown + ": no session"};
    return owned;
}

}  // namespace vnl::tool
