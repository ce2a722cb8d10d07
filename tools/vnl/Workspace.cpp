#include "Workspace.h"

#include <filesystem>
#include <system_error>

#include "Terminal.h"

namespace vnl::tool {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCatalogueName = "VNLConfig.vnl";

// A path the library gets as it is.
FilePath located(const std::string& native) { return FilePath{native, libraryPath(native), argumentToUtf8(native)}; }

bool isFile(const std::string& native) {
    std::error_code error;
    return fs::is_regular_file(fsPath(native), error);
}

}  // namespace

Workspace::Workspace(const GlobalOptions& options) : _startFolder(pathText(fs::current_path())) {
    if (!options.catalogue.empty()) {
        const FilePath given = path(options.catalogue);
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
    // The library opens its catalogue relative to the working folder, unmapped.
    _catalogue = located(pathText(fs::current_path() / kCatalogueName));
    _service = std::make_unique<VarnelSpace::VNLService>();
}

Workspace::~Workspace() = default;

FilePath Workspace::path(const std::string& argument) const {
    const auto mapped = [&](const std::string& path) {
        const std::optional<std::string> native = mappedPath(path);
        if (!native) {
            throw Failure{kExitFailed, argumentToUtf8(argument) +
                                           " names a network share or a device, which the library does not open here"};
        }
        return *native;
    };
    // The library maps the whole path it is given, so the resolved path is mapped once more.
    fs::path resolved = fsPath(mapped(argument));
    if (resolved.is_relative()) resolved = fsPath(_startFolder) / resolved;
    return located(mapped(pathText(resolved.lexically_normal())));
}

void Workspace::requireCatalogue() const {
    if (!isFile(_catalogue.native)) {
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
    // The library would create a missing file.
    if (!isFile(file.native)) throw Failure{kExitFailed, "no such file: " + file.shown};
    VarnelSpace::VNLSession* session = nullptr;
    const VarnelSpace::ResultMsg opened = _service->createSession(file.library, session);
    std::unique_ptr<VarnelSpace::VNLSession> owned(session);
    require("opening " + file.shown, opened);
    if (!owned) throw Failure{kExitFailed, "opening " + file.shown + ": no session"};
    return owned;
}

}  // namespace vnl::tool
