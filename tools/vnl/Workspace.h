#pragma once

// Where the tool works: the catalogue's folder (the service's catalogue is
// ./VNLConfig.vnl there), paths from the command line resolved against the
// folder the tool was started in, the service and sessions on existing
// stores. A store is where the library puts it: a file, or with a
// VNLStore.conf in that folder (or a postgresql:// location) a schema on
// the server.

#include <VarnelSpace/VarnelSpace.h>

#include <memory>
#include <string>

#include "Failure.h"

namespace vnl::tool {

struct GlobalOptions {
    std::string catalogue;  // as given; empty for ./VNLConfig.vnl
    bool json = false;
    bool verbose = false;
};

// A path from the command line, mapped as the library maps paths (on Linux a
// backslash is a separator, a leading drive the root): as the system names
// it, as the library takes it, and as it is shown.
// On the server, schema names the schema the path stands for.
struct FilePath {
    std::string native;
    std::string library;
    std::string shown;  // UTF-8, credentials left out
    bool onServer = false;
    std::string schema;  // UTF-8
};

class Workspace {
public:
    // Resolves the catalogue and moves into its folder; throws Failure.
    explicit Workspace(const GlobalOptions& options);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    VarnelSpace::VNLService& service() { return *_service; }

    // An argument path mapped as the library maps it, then resolved against the starting folder.
    FilePath path(const std::string& argument) const;

    // A session on the catalogue, which must exist (a session would create it).
    std::unique_ptr<VarnelSpace::VNLSession> openCatalogue();
    // A session on an existing file or schema.
    std::unique_ptr<VarnelSpace::VNLSession> openFile(const FilePath& file);
    // Whether anything is there: a file system entry, or the schema.
    bool exists(const FilePath& file) const;
    // Fails unless the catalogue exists; for commands that read it through the library.
    void requireCatalogue() const;
    const FilePath& cataloguePath() const { return _catalogue; }

private:
    // The same without where the store lives.
    FilePath resolved(const std::string& argument) const;

    std::string _startFolder;
    FilePath _catalogue;
    std::unique_ptr<VarnelSpace::VNLService> _service;
};

}  // namespace vnl::tool
