#pragma once

// Builds catalogue content through a MetaDataManager for the tests, the
// benchmarks and the fuzz targets: model versions, tables owned by or linked
// into a version, and columns. It needs no test framework: a failed step goes
// to the program's failure handler (the test main makes it a test failure;
// by default the program stops). The ids the catalogue hands out come back.

#include <string>

#include "VarnelSpace/MetaDataManager.h"
#include "VarnelSpace/Records.h"

namespace vnl::test {

class CatalogueBuilder {
public:
    // What a failed step does, for every builder of the program.
    using FailureHandler = void (*)(const std::string& what);
    static void onFailure(FailureHandler handler);

    CatalogueBuilder() = default;
    explicit CatalogueBuilder(VarnelSpace::MetaDataManager& catalogue) : _catalogue(&catalogue) {}

    // The manager the builder writes through; fixtures set it once it exists.
    void buildInto(VarnelSpace::MetaDataManager& catalogue) { _catalogue = &catalogue; }

    // Adds the next version of model name; the highest earlier version is
    // locked first, as the catalogue requires. Returns the stored record.
    VarnelSpace::MEntityModel addModelVersion(const std::string& name, const std::string& description = "");

    // Adds a table owned by (and linked to) the model version row modelId;
    // returns its id.
    int addTable(int modelId, const std::string& name, const std::string& innerName, int version, int addVersion);

    // Links an existing table into the model version row modelId.
    void linkTable(int tableId, int modelId);

    // A column record of table tableId, added in addVersion (also its Version).
    static VarnelSpace::MNormalColumn columnRecord(int tableId, const std::string& name, const std::string& innerName,
                                                   int dataType, int addVersion);

    // Adds a column to the catalogue; returns its id.
    int addColumn(const VarnelSpace::MNormalColumn& column);
    int addColumn(int tableId, const std::string& name, const std::string& innerName, int dataType,
                  int addVersion = 1) {
        return addColumn(columnRecord(tableId, name, innerName, dataType, addVersion));
    }

private:
    // Hands what to the failure handler when result is not a success.
    static void check(const VarnelSpace::ResultMsg& result, const std::string& what);

    VarnelSpace::MetaDataManager* _catalogue = nullptr;
};

}  // namespace vnl::test
