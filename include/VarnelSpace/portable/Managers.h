#pragma once

// The portable layer's MetaDataManager and InstanceDataManager (see
// VarnelSpace/MetaDataManager.h and InstanceDataManager.h for what each
// member does). Included by VarnelSpace/Portable.h.

namespace VarnelSpace {
inline namespace Portable {

class MetaDataManager {
public:
    explicit MetaDataManager(VNLSession* session)
        : _pSession(session), _handle(detail::call<void*>(detail::Meta_new, nullptr, session)), _bound(session) {}
    ~MetaDataManager() { detail::call<void>(detail::Meta_delete, nullptr, detail::Handle{_handle}); }
    MetaDataManager(const MetaDataManager&) = delete;
    MetaDataManager& operator=(const MetaDataManager&) = delete;

    ResultMsg createMetaDataDBTables() { return run(detail::Meta_createMetaDataDBTables); }

    ResultMsg addEntityModel(MEntityModel& model) { return run(detail::Meta_addEntityModel, detail::inout(model)); }
    ResultMsg updateEntityModel(MEntityModel model) { return run(detail::Meta_updateEntityModel, model); }
    ResultMsg getEntityModelList(std::list<MEntityModel>& models) {
        return run(detail::Meta_getEntityModelList, detail::inout(models));
    }
    ResultMsg getEntityModelByID(int id, MEntityModel& model) {
        return run(detail::Meta_getEntityModelByID, id, detail::inout(model));
    }
    ResultMsg getEntityModelByVersion(int version, std::string name, MEntityModel& model) {
        return run(detail::Meta_getEntityModelByVersion, version, name, detail::inout(model));
    }
    ResultMsg getCurrMaxVersionNoFromDB(int& maxVersion, std::string name) {
        return run(detail::Meta_getCurrMaxVersionNoFromDB, detail::inout(maxVersion), name);
    }
    ResultMsg isEntityModelVersionLocked(int version, std::string name) {
        return run(detail::Meta_isEntityModelVersionLocked, version, name);
    }
    ResultMsg lockEntityModelVersion(int id) { return run(detail::Meta_lockEntityModelVersion, id); }
    ResultMsg unlockEntityModelVersion(int id) { return run(detail::Meta_unlockEntityModelVersion, id); }
    ResultMsg releaseEntityModel(int version, std::string name) {
        return run(detail::Meta_releaseEntityModel, version, name);
    }

    ResultMsg addMTable(MTable table) { return run(detail::Meta_addMTable, table); }
    ResultMsg updateMTable(MTable table) { return run(detail::Meta_updateMTable, table); }
    ResultMsg getMTableById(int id, MTable& table) { return run(detail::Meta_getMTableById, id, detail::inout(table)); }
    ResultMsg getMTableListByEntityModelId(int modelId, std::list<MTable>& tables) {
        return run(detail::Meta_getMTableListByEntityModelId, modelId, detail::inout(tables));
    }
    ResultMsg getEntityModelIDListTableLinked(int tableId, std::list<int>& modelIds) {
        return run(detail::Meta_getEntityModelIDListTableLinked, tableId, detail::inout(modelIds));
    }
    ResultMsg removeMTablefromEntityModel(int tableId, int modelId) {
        return run(detail::Meta_removeMTablefromEntityModel, tableId, modelId);
    }
    ResultMsg delMTableByIdFromEntityModel(int tableId, int modelId) {
        return run(detail::Meta_delMTableByIdFromEntityModel, tableId, modelId);
    }
    ResultMsg delMTableByEntityModelId(int modelId) { return run(detail::Meta_delMTableByEntityModelId, modelId); }

    ResultMsg addMNormalColumn(MNormalColumn column) { return run(detail::Meta_addMNormalColumn, column); }
    ResultMsg updateMNormalColumn(MNormalColumn column) { return run(detail::Meta_updateMNormalColumn, column); }
    ResultMsg delMNormalColumnById(int columnId, int modelId) {
        return run(detail::Meta_delMNormalColumnById, columnId, modelId);
    }
    ResultMsg getMNormalColumnById(int id, MNormalColumn& column) {
        return run(detail::Meta_getMNormalColumnById, id, detail::inout(column));
    }
    ResultMsg getMNormalColumnListByTableId(int tableId, std::list<MNormalColumn>& columns) {
        return run(detail::Meta_getMNormalColumnListByTableId, tableId, detail::inout(columns));
    }
    ResultMsg getMNormalColumnListByEntityModelId(int modelId, std::list<MNormalColumn>& columns, int fallbackFilter) {
        return run(detail::Meta_getMNormalColumnListByEntityModelId, modelId, detail::inout(columns), fallbackFilter);
    }

    ResultMsg getMetaDataByVersion(int version, std::string name, MMetaDataSet& metaData) {
        return run(detail::Meta_getMetaDataByVersion, version, name, detail::inout(metaData));
    }
    ResultMsg diffVersions(std::string modelName, int fromVersion, int toVersion, std::list<IVersionChange>& changes) {
        return run(detail::Meta_diffVersions, modelName, fromVersion, toVersion, detail::append(changes));
    }

    ResultMsg addMFolder(MFolder folder) { return run(detail::Meta_addMFolder, folder); }
    ResultMsg getMFolderById(int folderId, MFolder& folder) {
        return run(detail::Meta_getMFolderById, folderId, detail::inout(folder));
    }
    ResultMsg getMFoldersFromEntityModel(int modelId, std::list<MFolder>& folders) {
        return run(detail::Meta_getMFoldersFromEntityModel, modelId, detail::inout(folders));
    }
    ResultMsg delMFolder(int folderId) { return run(detail::Meta_delMFolder, folderId); }
    ResultMsg addMTableToMFolder(int tableId, int folderId) {
        return run(detail::Meta_addMTableToMFolder, tableId, folderId);
    }
    ResultMsg removeMTableFromMFolder(int tableId, int folderId) {
        return run(detail::Meta_removeMTableFromMFolder, tableId, folderId);
    }
    ResultMsg getMTablesFromMFolder(int folderId, std::list<MTable>& tables) {
        return run(detail::Meta_getMTablesFromMFolder, folderId, detail::inout(tables));
    }
    ResultMsg getMTablesFromEntityModel(int modelId, std::list<MTableOfFolder>& tables) {
        return run(detail::Meta_getMTablesFromEntityModel, modelId, detail::inout(tables));
    }

    ResultMsg delEntityModelById(int id) { return run(detail::Meta_delEntityModelById, id); }
    ResultMsg delEntityModelByVersion(int version, std::string name) {
        return run(detail::Meta_delEntityModelByVersion, version, name);
    }

    VNLSession* _pSession;

private:
    // The library's manager follows the host's _pSession.
    template <typename... A>
    ResultMsg run(detail::Method method, A&&... args) {
        if (_pSession != _bound) {
            detail::call<void>(detail::Meta_setSession, _handle, _pSession);
            _bound = _pSession;
        }
        return detail::call<ResultMsg>(method, _handle, std::forward<A>(args)...);
    }

    void* _handle;
    VNLSession* _bound;
};

class InstanceDataManager {
public:
    InstanceDataManager(VNLSession* session, int mode)
        : _pSession(session),
          cacheMode(mode),
          _handle(detail::call<void*>(detail::Instance_new, nullptr, session, mode)),
          _boundSession(session),
          _boundCacheMode(mode) {
        if (mode == 1) pullState();
    }
    ~InstanceDataManager() { detail::call<void>(detail::Instance_delete, nullptr, detail::Handle{_handle}); }
    InstanceDataManager(const InstanceDataManager&) = delete;
    InstanceDataManager& operator=(const InstanceDataManager&) = delete;

    ResultMsg addMTableInstance(MTable table, std::list<MNormalColumn> columns) {
        return run(detail::Instance_addMTableInstance, table, columns);
    }

    ResultMsg createEntityModelInstance_Create(IEntityModel info, VNLSession*& newSession, int keepSession) {
        void* made = detail::handleOf(newSession);
        void* const before = made;
        ResultMsg result =
            run(detail::Instance_createEntityModelInstance_Create, info, detail::inout(made), keepSession);
        if (made == nullptr) {
            newSession = nullptr;
        } else if (made != before) {
            newSession = new VNLSession(made, _pSession != nullptr ? _pSession->_pService : nullptr);
        }
        return result;
    }
    ResultMsg getEntityModelInstanceInfo(IEntityModel& info) {
        return run(detail::Instance_getEntityModelInstanceInfo, detail::inout(info));
    }
    ResultMsg updateEntityModelInstanceInfo(IEntityModel info) {
        return run(detail::Instance_updateEntityModelInstanceInfo, info);
    }

    ResultMsg initialMetaDataCache() { return reloading(false, detail::Instance_initialMetaDataCache); }
    ResultMsg getMTableCacheByID(int tableId, MTable& table) {
        return run(detail::Instance_getMTableCacheByID, tableId, detail::inout(table));
    }
    ResultMsg getMTableCacheByInnerName(std::string innerName, MTable& table) {
        return run(detail::Instance_getMTableCacheByInnerName, innerName, detail::inout(table));
    }
    ResultMsg getMNormalColumnListByTableID(int tableId, std::vector<MNormalColumn>& columns) {
        return run(detail::Instance_getMNormalColumnListByTableID, tableId, detail::inout(columns));
    }
    ResultMsg getMTableInnerNameByName(std::string tableName, std::string& innerName) {
        return run(detail::Instance_getMTableInnerNameByName, tableName, detail::inout(innerName));
    }
    ResultMsg getMNormalColInnerNameByName(std::string tableInnerName, std::string columnName, std::string& innerName) {
        return run(detail::Instance_getMNormalColInnerNameByName, tableInnerName, columnName, detail::inout(innerName));
    }

    ResultMsg renameTableInstance(std::string table, std::string newName) {
        return run(detail::Instance_renameTableInstance, table, newName);
    }
    ResultMsg addNormalColumnInstance(std::string table, MNormalColumn column) {
        return run(detail::Instance_addNormalColumnInstance, table, column);
    }
    ResultMsg renameNormalColumnInstance(std::string table, std::string column, std::string newName) {
        return run(detail::Instance_renameNormalColumnInstance, table, column, newName);
    }
    ResultMsg delTableInstance(std::string table) { return run(detail::Instance_delTableInstance, table); }
    ResultMsg delNormalColumnInstance(std::string table, std::string column) {
        return run(detail::Instance_delNormalColumnInstance, table, column);
    }
    ResultMsg alterStringNormalColumnLength(std::string table, std::string column, int length) {
        return run(detail::Instance_alterStringNormalColumnLength, table, column, length);
    }
    ResultMsg getColumnInfo(std::string table, std::list<MNormalColumn>& columns) {
        return run(detail::Instance_getColumnInfo, table, detail::inout(columns));
    }

    ResultMsg upgradeVersion(int targetVersion) {
        return reloading(true, detail::Instance_upgradeVersion, targetVersion);
    }
    // onStep must not throw; what it throws anyway is thrown again once the upgrade has returned.
    ResultMsg upgradeVersion(int targetVersion,
                             const std::function<void(const IUpgradeStep& step, int index, int count)>& onStep) {
        detail::StepReader reader{&onStep, {}, nullptr};
        ResultMsg result = reloading(true, detail::Instance_upgradeVersionSteps, targetVersion, reader);
        if (reader.thrown) std::rethrow_exception(reader.thrown);
        return result;
    }
    ResultMsg planUpgrade(int targetVersion, std::list<IUpgradeStep>& steps) {
        return reloading(true, detail::Instance_planUpgrade, targetVersion, detail::append(steps));
    }
    ResultMsg checkInstance(std::list<ISchemaDifference>& differences) {
        return reloading(true, detail::Instance_checkInstance, detail::append(differences));
    }

    ResultMsg getFileSchema(std::list<IFileTable>& tables) {
        return run(detail::Instance_getFileSchema, detail::append(tables));
    }

    ResultMsg addITableData(ITableData row, int withRowIdQuery) {
        return run(detail::Instance_addITableData, row, withRowIdQuery);
    }
    ResultMsg updateITableData(ITableData row, std::list<IQueryCondition> conditions) {
        return run(detail::Instance_updateITableData, row, conditions);
    }
    ResultMsg deleteITableDataById(std::string table, int id) {
        return run(detail::Instance_deleteITableDataById, table, id);
    }
    ResultMsg deleteITableDataAll(std::string table) { return run(detail::Instance_deleteITableDataAll, table); }
    ResultMsg deleteITableDataByCondition(std::string table, std::list<IQueryCondition> conditions) {
        return run(detail::Instance_deleteITableDataByCondition, table, conditions);
    }

    ResultMsg getITableData(std::string tableInnerName, std::list<IQueryCondition> conditions,
                            std::list<ITableData>& rows, IOrderClause* order) {
        return run(detail::Instance_getITableData, tableInnerName, conditions, detail::append(rows), order);
    }
    ResultMsg getITableData(std::string table, std::vector<MNormalColumn> columns,
                            std::list<IQueryCondition> conditions, std::list<ITableData>& rows, IOrderClause* order) {
        return run(detail::Instance_getITableDataColumns, table, columns, conditions, detail::append(rows), order);
    }

    ResultMsg forEachITableData(std::string tableInnerName, std::list<IQueryCondition> conditions, IOrderClause* order,
                                const std::function<bool(const ITableData&)>& onRow) {
        detail::RowReader reader{&onRow, {}, nullptr};
        ResultMsg result = run(detail::Instance_forEachITableData, tableInnerName, conditions, order, reader);
        if (reader.thrown) std::rethrow_exception(reader.thrown);
        return result;
    }
    ResultMsg forEachITableData(std::string table, std::vector<MNormalColumn> columns,
                                std::list<IQueryCondition> conditions, IOrderClause* order,
                                const std::function<bool(const ITableData&)>& onRow) {
        detail::RowReader reader{&onRow, {}, nullptr};
        ResultMsg result = run(detail::Instance_forEachITableDataColumns, table, columns, conditions, order, reader);
        if (reader.thrown) std::rethrow_exception(reader.thrown);
        return result;
    }

    ResultMsg updateIBlobTableData(std::string table, std::string column, double* values, int count, int rowId) {
        return run(detail::Instance_updateIBlobTableData, table, column, values, count, rowId);
    }
    // values receives an array made here with new[]; the caller frees it with delete[].
    ResultMsg getIBlobTableData(std::string table, std::string column, int rowId, double*& values, int& count) {
        std::vector<double> data;
        int present = -1;
        ResultMsg result = run(detail::Instance_getIBlobTableData, table, column, rowId, detail::receive(data),
                               detail::receive(present), detail::inout(count));
        if (present == 0) {
            values = nullptr;
        } else if (present == 1) {
            values = new double[data.size()];
            std::copy(data.begin(), data.end(), values);
        }
        return result;
    }

    VNLSession* _pSession;
    int cacheMode;
    IEntityModel instanceInfo;
    MMetaDataSet metaDataCache;

private:
    // The library's manager follows the host's _pSession and cacheMode.
    template <typename... A>
    ResultMsg run(detail::Method method, A&&... args) {
        if (_pSession != _boundSession || cacheMode != _boundCacheMode) {
            detail::call<void>(detail::Instance_setSession, _handle, _pSession, cacheMode);
            _boundSession = _pSession;
            _boundCacheMode = cacheMode;
        }
        return detail::call<ResultMsg>(method, _handle, std::forward<A>(args)...);
    }
    // A member that reads or reloads the information record and the cache:
    // the host's copies go in first (when the member reads them) and come back after.
    template <typename... A>
    ResultMsg reloading(bool reads, detail::Method method, A&&... args) {
        if (reads) detail::call<void>(detail::Instance_pushState, _handle, instanceInfo, metaDataCache);
        ResultMsg result = run(method, std::forward<A>(args)...);
        pullState();
        return result;
    }
    void pullState() {
        detail::call<void>(detail::Instance_pullState, _handle, detail::receive(cacheMode),
                           detail::receive(instanceInfo), detail::receive(metaDataCache));
        _boundCacheMode = cacheMode;
    }

    void* _handle;
    VNLSession* _boundSession;
    int _boundCacheMode;
};

inline ResultMsg VNLSession::createMetaDataManager(MetaDataManager*& manager) {
    delete manager;
    manager = new MetaDataManager(this);
    return ResultMsg{};
}

inline ResultMsg VNLSession::createInstanceDataManager(InstanceDataManager*& manager, int mode) {
    if (manager != nullptr) return ResultMsg{1, ""};
    manager = new InstanceDataManager(this, mode);
    return ResultMsg{};
}

}  // namespace Portable
}  // namespace VarnelSpace
