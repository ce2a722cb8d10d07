// Catalogue reads over damaged catalogue files: a sound catalogue is built
// once; every input patches bytes of a copy of it, and every read of the
// catalogue runs over the copy. Nothing may crash, hang or leak.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "VarnelSpace/VarnelSpace.h"
#include "support/CatalogueBuilder.h"

using namespace VarnelSpace;
using vnl::fuzz::fail;

namespace {

std::string g_sound;  // the bytes of the sound catalogue
VNLService* g_service = nullptr;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int newId(const ResultMsg& result) { return StringHelper::string2int(result.message); }

// Two versions of a model, with tables, columns of every kind and folders.
void buildSoundCatalogue() {
    VNLSession* session = nullptr;
    g_service->createSession("sound.vnl", session);
    if (session == nullptr) fail("no session");
    {
        MetaDataManager meta(session);
        if (meta.createMetaDataDBTables().code != 0) fail("cannot make the catalogue");
        vnl::test::CatalogueBuilder build(meta);
        for (int version = 1; version <= 2; ++version) {
            const MEntityModel model = build.addModelVersion("Plant", "版本");
            const std::string tableName = "Pump" + std::to_string(version);
            const int tableId = build.addTable(model.ID, tableName, tableName, version, version);
            for (int kind = 1; kind <= 6; ++kind) {
                const std::string columnName = "c" + std::to_string(kind);
                build.addColumn(tableId, columnName, columnName, kind, version);
            }
            MFolder folder;
            folder.Name = "Folder" + std::to_string(version);
            folder.T_M_EntityModelID = model.ID;
            const int folderId = newId(meta.addMFolder(folder));
            meta.addMTableToMFolder(tableId, folderId);
        }
    }
    delete session;
    g_sound = readFile("sound.vnl");
    if (g_sound.empty()) fail("empty catalogue");
}

// Every read the catalogue offers, over whatever the file now holds.
void readEverything(MetaDataManager& meta) {
    std::list<MEntityModel> models;
    meta.getEntityModelList(models);
    int maxVersion = 0;
    meta.getCurrMaxVersionNoFromDB(maxVersion, "Plant");
    meta.isEntityModelVersionLocked(1, "Plant");
    for (int id = 0; id <= 3; ++id) {
        MEntityModel model;
        meta.getEntityModelByID(id, model);
        meta.getEntityModelByVersion(id, "Plant", model);
        MTable table;
        meta.getMTableById(id, table);
        std::list<MTable> tables;
        meta.getMTableListByEntityModelId(id, tables);
        std::list<int> modelIds;
        meta.getEntityModelIDListTableLinked(id, modelIds);
        MNormalColumn column;
        meta.getMNormalColumnById(id, column);
        std::list<MNormalColumn> columns;
        meta.getMNormalColumnListByTableId(id, columns);
        meta.getMNormalColumnListByEntityModelId(id, columns, id % 2);
        MFolder folder;
        meta.getMFolderById(id, folder);
        std::list<MFolder> folders;
        meta.getMFoldersFromEntityModel(id, folders);
        std::list<MTable> inFolder;
        meta.getMTablesFromMFolder(id, inFolder);
        std::list<MTableOfFolder> ofModel;
        meta.getMTablesFromEntityModel(id, ofModel);
        MMetaDataSet set;
        meta.getMetaDataByVersion(id, "Plant", set);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vnl::fuzz::setUpProcess();
    g_service = new VNLService();
    buildSoundCatalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vnl::fuzz::startInput();
    vnl::fuzz::Input input(data, size);
    // Each patch: an offset (three bytes, within the file) and a byte to put there.
    std::string damaged = g_sound;
    while (!input.empty()) {
        const size_t offset = (input.byte() << 16 | input.byte() << 8 | input.byte()) % damaged.size();
        damaged[offset] = static_cast<char>(input.byte());
    }
    std::remove("damaged.vnl-journal");
    std::ofstream("damaged.vnl", std::ios::binary | std::ios::trunc) << damaged;

    VNLSession* session = nullptr;
    g_service->createSession("damaged.vnl", session);
    if (session != nullptr) {
        MetaDataManager meta(session);
        readEverything(meta);
    }
    delete session;
    return 0;
}
