// Commands on the catalogue: its model versions, the tables and columns of
// one version, and what changed between two versions.

#include "Commands.h"
#include "ModelLookup.h"
#include "Terminal.h"
#include "Text.h"

namespace vnl::tool {

ModelsReport runModels(Workspace& work) {
    auto catalogue = work.openCatalogue();
    VarnelSpace::MetaDataManager meta(catalogue.get());
    ModelsReport report;
    report.catalogue = work.cataloguePath().shown;
    require("reading the model versions", meta.getEntityModelList(report.models));
    return report;
}

TablesReport runTables(Workspace& work, const TablesArgs& args) {
    TablesReport report;
    report.model = argumentToUtf8(args.model);
    report.version = args.version;
    auto catalogue = work.openCatalogue();
    VarnelSpace::MetaDataManager meta(catalogue.get());
    requireVersion(meta, report.model, args.version);
    require("reading " + report.model + " version " + std::to_string(args.version),
            meta.getMetaDataByVersion(args.version, toGbk(report.model), report.set));
    return report;
}

DiffReport runDiff(Workspace& work, const DiffArgs& args) {
    DiffReport report;
    report.model = argumentToUtf8(args.model);
    report.from = args.from;
    report.to = args.to;
    auto catalogue = work.openCatalogue();
    VarnelSpace::MetaDataManager meta(catalogue.get());
    requireVersion(meta, report.model, args.from);
    requireVersion(meta, report.model, args.to);
    require("comparing " + report.model + " version " + std::to_string(args.from) + " with " + std::to_string(args.to),
            meta.diffVersions(toGbk(report.model), args.from, args.to, report.changes));
    return report;
}

}  // namespace vnl::tool
