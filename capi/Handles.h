#pragma once

// What the C interface's opaque handles hold. A catalogue or instance shares
// its service, so handles may be freed in any order; members go in reverse
// order, the manager before its session.

#include <memory>
#include <string>
#include <vector>

#include "VarnelSpace/InstanceDataManager.h"
#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/VNLService.h"
#include "VarnelSpace/vnl.h"
#include "capi/CachedSchema.h"

struct vnl_service {
    std::shared_ptr<VarnelSpace::VNLService> service;
};

struct vnl_catalogue {
    std::shared_ptr<VarnelSpace::VNLService> service;
    std::unique_ptr<VarnelSpace::VNLSession> session;
    std::unique_ptr<VarnelSpace::MetaDataManager> manager;
};

struct vnl_instance {
    std::shared_ptr<VarnelSpace::VNLService> service;
    std::unique_ptr<VarnelSpace::VNLSession> session;
    std::unique_ptr<VarnelSpace::InstanceDataManager> manager;
    // The names row writes, queries and blobs are checked against, made
    // from the manager's cache each time it is loaded.
    std::vector<vnl::capi::CachedTable> tables;
};

// Query results held in one buffer: each cell is an offset of a
// NUL-terminated text in cellText, or kNullCell.
struct vnl_rows {
    static constexpr size_t kNullCell = static_cast<size_t>(-1);
    std::vector<std::string> columnNames;
    std::string cellText;
    std::vector<size_t> cells;  // row after row
    int rowCount = 0;
};

struct vnl_blob {
    std::unique_ptr<double[]> values;
    size_t count = 0;
};
