// vnl_portable_call: the members of the C++ interface by their numbers in
// portable/Methods.inc, each run with the C++ interface's own rules (GBK
// text, the statement echo), everything thrown caught and described.

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "VarnelSpace/DiskHelper.h"
#include "VarnelSpace/FileHelper.h"
#include "VarnelSpace/FolderHelper.h"
#include "VarnelSpace/StringHelper.h"
#include "capi/PortableInvoke.h"
#include "instance/RowQueryEach.h"

namespace vnl::capi::portable {
namespace {

enum Method : int {
#define VNL_P_METHOD(name) name,
#include "VarnelSpace/portable/Methods.inc"
#undef VNL_P_METHOD
    MethodCount
};

// Members whose C++ form a C caller cannot take as it stands: constructors,
// the destructors, references into the object, arrays made with new[], and
// the public data members the layer mirrors.
VNLService* newService() { return new VNLService(); }
void deleteService(VNLService* service) { delete service; }
std::string catalogPath(VNLService& service) { return service.catalogPath(); }
void deleteSession(VNLSession* session) { delete session; }
std::string databasePath(VNLSession& session) { return session.databasePath(); }
int sessionState(VNLSession& session) { return session.state(); }
std::string pendingSql(VNLSession& session) { return std::string(session.pendingSql()); }

MetaDataManager* newMeta(VNLSession* session) { return new MetaDataManager(session); }
void deleteMeta(MetaDataManager* manager) { delete manager; }
void setMetaSession(MetaDataManager& manager, VNLSession* session) { manager._pSession = session; }

InstanceDataManager* newInstance(VNLSession* session, int cacheMode) {
    return new InstanceDataManager(session, cacheMode);
}
void deleteInstance(InstanceDataManager* manager) { delete manager; }
void setInstanceSession(InstanceDataManager& manager, VNLSession* session, int cacheMode) {
    manager._pSession = session;
    manager.cacheMode = cacheMode;
}
void pushInstanceState(InstanceDataManager& manager, IEntityModel info, MMetaDataSet cache) {
    manager.instanceInfo = std::move(info);
    manager.metaDataCache = std::move(cache);
}
void pullInstanceState(InstanceDataManager& manager, int& cacheMode, IEntityModel& info, MMetaDataSet& cache) {
    cacheMode = manager.cacheMode;
    info = manager.instanceInfo;
    cache = manager.metaDataCache;
}

// getITableData with its rows sent as they are read.
ResultMsg queryRows(InstanceDataManager& manager, std::string table, std::list<IQueryCondition> conditions,
                    RowsOut rows, IOrderClause* order) {
    return vnl::instance::eachITableData(manager, std::move(table), std::move(conditions), order, rows);
}
ResultMsg queryColumns(InstanceDataManager& manager, std::string table, std::vector<MNormalColumn> columns,
                       std::list<IQueryCondition> conditions, RowsOut rows, IOrderClause* order) {
    return vnl::instance::eachITableData(manager, std::move(table), std::move(columns), std::move(conditions), order,
                                         rows);
}

// An array handed out with new[] is copied for the host, which makes its
// own; present tells a null pointer (-1: left as it was, 0: null).
ResultMsg getBlob(InstanceDataManager& manager, std::string table, std::string column, int rowId,
                  std::vector<double>& values, int& present, int& count) {
    double untouched = 0;
    double* data = &untouched;
    ResultMsg result = manager.getIBlobTableData(std::move(table), std::move(column), rowId, data, count);
    present = data == &untouched ? -1 : data != nullptr ? 1 : 0;
    if (present == 1) {
        std::unique_ptr<double[]> owned(data);
        values.assign(data, data + (count > 0 ? count : 0));
    }
    return result;
}

int readFile(const char* path, std::string& data, int& present, int& size) {
    char* bytes = nullptr;
    const int code = FileHelper::readFile(path, bytes, size);
    std::unique_ptr<char[]> owned(bytes);
    present = bytes != nullptr ? 1 : 0;
    if (bytes != nullptr) data.assign(bytes, static_cast<std::size_t>(size > 0 ? size : 0));
    return code;
}
int writeFile(const char* path, std::string data, int size) {
    return FileHelper::writeFile(path, data.empty() ? nullptr : &data[0], size);
}
int getFileDosTime(std::string path, long& dosDateTime, int& hasOut) {
    long value = dosDateTime;
    const int code = FileHelper::getFileDosTime(&path[0], hasOut != 0 ? &value : nullptr);
    dosDateTime = value;
    return code;
}
int setDosTime(std::string path, unsigned int dosDateTime) {
    return FileHelper::Directory_SetDosTime(&path[0], dosDateTime);
}

std::string logPath(LogManager& log) { return log.processPath(); }
std::string logTag(LogManager& log) { return log.processTag(); }
int logMode(LogManager& log) { return log.mode(); }
LogManager* newLog(int mode, int defaulted) { return defaulted != 0 ? new LogManager() : new LogManager(mode); }
void deleteLog(LogManager* log) { delete log; }

// The connection interfaces as a host reaches them through a session.
ConnectionI* sessionConnection(VNLSession& session) { return session.connection(); }
VNLSession* newSessionOn(ConnectionI* connection) { return new VNLSession(connection); }
ConnProviderSqlite* newProvider(std::string path) { return new ConnProviderSqlite(std::move(path)); }
void deleteProvider(ConnProviderSqlite* provider) { delete provider; }
int createConnection(ConnProviderSqlite& provider, ConnectionI*& connection) {
    return provider.createConnection(&connection);
}
int createStatement(ConnectionI& connection, StatementI*& statement) { return connection.createStatement(&statement); }
ResultMsg executeSqlInPlace(ConnectionI& connection, std::string sql) {
    return connection.executeSqlInPlace(sql.c_str(), sql.size());
}
ResultMsg executeQuery(StatementI& statement, ResultSetI*& resultSet) { return statement.executeQuery(&resultSet); }
void closeResultSet(StatementI& statement, ResultSetI*& resultSet) { statement.closeResultSet(&resultSet); }
ResultMsg getStatementBlob(StatementI& statement, std::string table, std::string column, int rowId,
                           std::vector<double>& values, int& present, int& count) {
    double* data = nullptr;
    ResultMsg result = statement.getIBlobTableData(std::move(table), std::move(column), rowId, data, count);
    std::unique_ptr<double[]> owned(data);
    present = data != nullptr ? 1 : 0;
    if (data != nullptr) values.assign(data, data + (count > 0 ? count : 0));
    return result;
}
// The cell's text stays in the result set until its next call: the host
// reads it in place.
bool getText(ResultSetI& resultSet, int column, char*& text, std::size_t& size) {
    const char* cell = nullptr;
    const bool found = resultSet.getText(column, cell, size);
    text = const_cast<char*>(cell);
    return found;
}

using Upgrade = ResultMsg (InstanceDataManager::*)(int);
using UpgradeWithSteps = ResultMsg (InstanceDataManager::*)(int,
                                                            const std::function<void(const IUpgradeStep&, int, int)>&);
using ReadRows = ResultMsg (InstanceDataManager::*)(std::string, std::list<IQueryCondition>, IOrderClause*,
                                                    const std::function<bool(const ITableData&)>&);
using ReadColumns = ResultMsg (InstanceDataManager::*)(std::string, std::vector<MNormalColumn>,
                                                       std::list<IQueryCondition>, IOrderClause*,
                                                       const std::function<bool(const ITableData&)>&);
using ErrorAt = void (LogManager::*)(std::string, std::string);
using ErrorCode = void (LogManager::*)(int, std::string, std::string);
using TextConversion = std::string (*)(const std::string&);
using InPlaceConversion = void (*)(char*&);
using DiskBySize = ResultMsg (*)(std::string, double);
using DiskByPaths = ResultMsg (*)(std::string, std::string);

struct Table {
    Entry entries[MethodCount] = {};
    constexpr Table() {
#define ON(name, member) entries[name] = &Invoke<member>::run;
#define ADAPT(name, function) entries[name] = &InvokeOn<function>::run;
        ON(Service_new, &newService)
        ON(Service_delete, &deleteService)
        ON(Service_initial, &VNLService::initial)
        ON(Service_GetLogger, &VNLService::GetLogger)
        ON(Service_createSession, &VNLService::createSession)
        ADAPT(Service_catalogPath, &catalogPath)
        ON(Service_setStatementEcho, &VNLService::setStatementEcho)
        ON(Session_delete, &deleteSession)
        ON(Session_addSqlStr, &VNLSession::addSqlStr)
        ON(Session_commit, &VNLSession::commit)
        ADAPT(Session_databasePath, &databasePath)
        ADAPT(Session_state, &sessionState)
        ADAPT(Session_pendingSql, &pendingSql)
        ON(Meta_new, &newMeta)
        ON(Meta_delete, &deleteMeta)
        ADAPT(Meta_setSession, &setMetaSession)
        ON(Meta_createMetaDataDBTables, &MetaDataManager::createMetaDataDBTables)
        ON(Meta_addEntityModel, &MetaDataManager::addEntityModel)
        ON(Meta_updateEntityModel, &MetaDataManager::updateEntityModel)
        ON(Meta_getEntityModelList, &MetaDataManager::getEntityModelList)
        ON(Meta_getEntityModelByID, &MetaDataManager::getEntityModelByID)
        ON(Meta_getEntityModelByVersion, &MetaDataManager::getEntityModelByVersion)
        ON(Meta_getCurrMaxVersionNoFromDB, &MetaDataManager::getCurrMaxVersionNoFromDB)
        ON(Meta_isEntityModelVersionLocked, &MetaDataManager::isEntityModelVersionLocked)
        ON(Meta_lockEntityModelVersion, &MetaDataManager::lockEntityModelVersion)
        ON(Meta_unlockEntityModelVersion, &MetaDataManager::unlockEntityModelVersion)
        ON(Meta_releaseEntityModel, &MetaDataManager::releaseEntityModel)
        ON(Meta_addMTable, &MetaDataManager::addMTable)
        ON(Meta_updateMTable, &MetaDataManager::updateMTable)
        ON(Meta_getMTableById, &MetaDataManager::getMTableById)
        ON(Meta_getMTableListByEntityModelId, &MetaDataManager::getMTableListByEntityModelId)
        ON(Meta_getEntityModelIDListTableLinked, &MetaDataManager::getEntityModelIDListTableLinked)
        ON(Meta_removeMTablefromEntityModel, &MetaDataManager::removeMTablefromEntityModel)
        ON(Meta_delMTableByIdFromEntityModel, &MetaDataManager::delMTableByIdFromEntityModel)
        ON(Meta_delMTableByEntityModelId, &MetaDataManager::delMTableByEntityModelId)
        ON(Meta_addMNormalColumn, &MetaDataManager::addMNormalColumn)
        ON(Meta_updateMNormalColumn, &MetaDataManager::updateMNormalColumn)
        ON(Meta_delMNormalColumnById, &MetaDataManager::delMNormalColumnById)
        ON(Meta_getMNormalColumnById, &MetaDataManager::getMNormalColumnById)
        ON(Meta_getMNormalColumnListByTableId, &MetaDataManager::getMNormalColumnListByTableId)
        ON(Meta_getMNormalColumnListByEntityModelId, &MetaDataManager::getMNormalColumnListByEntityModelId)
        ON(Meta_getMetaDataByVersion, &MetaDataManager::getMetaDataByVersion)
        ON(Meta_diffVersions, &MetaDataManager::diffVersions)
        ON(Meta_addMFolder, &MetaDataManager::addMFolder)
        ON(Meta_getMFolderById, &MetaDataManager::getMFolderById)
        ON(Meta_getMFoldersFromEntityModel, &MetaDataManager::getMFoldersFromEntityModel)
        ON(Meta_delMFolder, &MetaDataManager::delMFolder)
        ON(Meta_addMTableToMFolder, &MetaDataManager::addMTableToMFolder)
        ON(Meta_removeMTableFromMFolder, &MetaDataManager::removeMTableFromMFolder)
        ON(Meta_getMTablesFromMFolder, &MetaDataManager::getMTablesFromMFolder)
        ON(Meta_getMTablesFromEntityModel, &MetaDataManager::getMTablesFromEntityModel)
        ON(Meta_delEntityModelById, &MetaDataManager::delEntityModelById)
        ON(Meta_delEntityModelByVersion, &MetaDataManager::delEntityModelByVersion)
        ON(Instance_new, &newInstance)
        ON(Instance_delete, &deleteInstance)
        ADAPT(Instance_setSession, &setInstanceSession)
        ADAPT(Instance_pushState, &pushInstanceState)
        ADAPT(Instance_pullState, &pullInstanceState)
        ON(Instance_addMTableInstance, &InstanceDataManager::addMTableInstance)
        ON(Instance_createEntityModelInstance_Create, &InstanceDataManager::createEntityModelInstance_Create)
        ON(Instance_getEntityModelInstanceInfo, &InstanceDataManager::getEntityModelInstanceInfo)
        ON(Instance_updateEntityModelInstanceInfo, &InstanceDataManager::updateEntityModelInstanceInfo)
        ON(Instance_initialMetaDataCache, &InstanceDataManager::initialMetaDataCache)
        ON(Instance_getMTableCacheByID, &InstanceDataManager::getMTableCacheByID)
        ON(Instance_getMTableCacheByInnerName, &InstanceDataManager::getMTableCacheByInnerName)
        ON(Instance_getMNormalColumnListByTableID, &InstanceDataManager::getMNormalColumnListByTableID)
        ON(Instance_getMTableInnerNameByName, &InstanceDataManager::getMTableInnerNameByName)
        ON(Instance_getMNormalColInnerNameByName, &InstanceDataManager::getMNormalColInnerNameByName)
        ON(Instance_renameTableInstance, &InstanceDataManager::renameTableInstance)
        ON(Instance_addNormalColumnInstance, &InstanceDataManager::addNormalColumnInstance)
        ON(Instance_renameNormalColumnInstance, &InstanceDataManager::renameNormalColumnInstance)
        ON(Instance_delTableInstance, &InstanceDataManager::delTableInstance)
        ON(Instance_delNormalColumnInstance, &InstanceDataManager::delNormalColumnInstance)
        ON(Instance_alterStringNormalColumnLength, &InstanceDataManager::alterStringNormalColumnLength)
        ON(Instance_getColumnInfo, &InstanceDataManager::getColumnInfo)
        ON(Instance_upgradeVersion, static_cast<Upgrade>(&InstanceDataManager::upgradeVersion))
        ON(Instance_planUpgrade, &InstanceDataManager::planUpgrade)
        ON(Instance_checkInstance, &InstanceDataManager::checkInstance)
        ON(Instance_addITableData, &InstanceDataManager::addITableData)
        ON(Instance_updateITableData, &InstanceDataManager::updateITableData)
        ON(Instance_deleteITableDataById, &InstanceDataManager::deleteITableDataById)
        ON(Instance_deleteITableDataAll, &InstanceDataManager::deleteITableDataAll)
        ON(Instance_deleteITableDataByCondition, &InstanceDataManager::deleteITableDataByCondition)
        ADAPT(Instance_getITableData, &queryRows)
        ADAPT(Instance_getITableDataColumns, &queryColumns)
        ON(Instance_forEachITableData, static_cast<ReadRows>(&InstanceDataManager::forEachITableData))
        ON(Instance_forEachITableDataColumns, static_cast<ReadColumns>(&InstanceDataManager::forEachITableData))
        ON(Instance_updateIBlobTableData, &InstanceDataManager::updateIBlobTableData)
        ADAPT(Instance_getIBlobTableData, &getBlob)
        ON(Log_new, &newLog)
        ON(Log_delete, &deleteLog)
        ON(Log_writeHeader, &LogManager::writeHeader)
        ON(Log_appendLog, &LogManager::appendLog)
        ON(Log_appendError, static_cast<ErrorAt>(&LogManager::appendError))
        ON(Log_appendErrorCode, static_cast<ErrorCode>(&LogManager::appendError))
        ON(Log_appFunBegin, &LogManager::appFunBegin)
        ON(Log_appFunEnd, &LogManager::appFunEnd)
        ON(Log_appFunRunPoint, &LogManager::appFunRunPoint)
        ON(Log_appendMsg, &LogManager::appendMsg)
        ON(Log_createFolder, &LogManager::createFolder)
        ON(Log_logFileName, &LogManager::logFileName)
        ON(Log_openLogFile, &LogManager::openLogFile)
        ON(Log_closeLogFile, &LogManager::closeLogFile)
        ON(Log_checkAndBakupLogFile, &LogManager::checkAndBakupLogFile)
        ON(Log_cleanLogFolder, &LogManager::cleanLogFolder)
        ADAPT(Log_mode, &logMode)
        ADAPT(Log_processPath, &logPath)
        ADAPT(Log_processTag, &logTag)
        ON(String_int2String, &StringHelper::int2String)
        ON(String_long2String, &StringHelper::long2String)
        ON(String_string2int, &StringHelper::string2int)
        ON(String_string2long, &StringHelper::string2long)
        ON(String_doubleTostring, &StringHelper::doubleTostring)
        ON(String_stringTodouble, &StringHelper::stringTodouble)
        ON(String_string_replace, &StringHelper::string_replace)
        ON(String_splitString, &StringHelper::splitString)
        ON(String_isSubStr, &StringHelper::isSubStr)
        ON(String_stringStartWith, &StringHelper::stringStartWith)
        ON(String_stringEndWith, &StringHelper::stringEndWith)
        ON(String_firstCharIndex, &StringHelper::firstCharIndex)
        ON(String_lastCharIndex, &StringHelper::lastCharIndex)
        ON(String_TrimLeftSpace, &StringHelper::TrimLeftSpace)
        ON(String_TrimRightSpace, &StringHelper::TrimRightSpace)
        ON(String_TrimSpace, &StringHelper::TrimSpace)
        ON(String_strToUpper, &StringHelper::strToUpper)
        ON(String_strToLower, &StringHelper::strToLower)
        ON(String_strFirstUpper, &StringHelper::strFirstUpper)
        ON(String_strFirstLower, &StringHelper::strFirstLower)
        ON(String_UTF8ToGBK, static_cast<TextConversion>(&StringHelper::UTF8ToGBK))
        ON(String_GBKToUTF8, static_cast<TextConversion>(&StringHelper::GBKToUTF8))
        ON(String_UTF8ToGBKInPlace, static_cast<InPlaceConversion>(&StringHelper::UTF8ToGBK))
        ON(String_GBKToUTF8InPlace, static_cast<InPlaceConversion>(&StringHelper::GBKToUTF8))
        ON(String_StringToHex, &StringHelper::StringToHex)
        ON(String_HexToStr, &StringHelper::HexToStr)
        ON(String_currTimeStr, &StringHelper::currTimeStr)
        ON(String_dateTo, &StringHelper::dateTo)
        ON(String_pathType, &StringHelper::pathType)
        ON(String_createGUID, &StringHelper::createGUID)
        ON(File_readFile, &readFile)
        ON(File_writeFile, &writeFile)
        ON(File_isFileExists, &FileHelper::isFileExists)
        ON(File_fileNameFromFullPath, &FileHelper::fileNameFromFullPath)
        ON(File_delFile, &FileHelper::delFile)
        ON(File_copyFile, &FileHelper::copyFile)
        ON(File_copyFileDate, &FileHelper::copyFileDate)
        ON(File_getFileDosTime, &getFileDosTime)
        ON(File_Directory_SetDosTime, &setDosTime)
        ON(File_fileSizeByte, &FileHelper::fileSizeByte)
        ON(Folder_FolderExists, &FolderHelper::FolderExists)
        ON(Folder_createDirFolder, &FolderHelper::createDirFolder)
        ON(Folder_createDirs, &FolderHelper::createDirs)
        ON(Folder_folderPathStrNormalize, &FolderHelper::folderPathStrNormalize)
        ON(Folder_DelDir, &FolderHelper::DelDir)
        ON(Folder_folderPathFromFullPath, &FolderHelper::folderPathFromFullPath)
        ON(Folder_folderPathFromFileFullPathStr, &FolderHelper::folderPathFromFileFullPathStr)
        ON(Folder_SubFolderNames, &FolderHelper::SubFolderNames)
        ON(Folder_SubFolderPathsR, &FolderHelper::SubFolderPathsR)
        ON(Folder_FilesInFolder, &FolderHelper::FilesInFolder)
        ON(Folder_copyDir, &FolderHelper::copyDir)
        ON(Disk_fileSizeByte, &DiskHelper::fileSizeByte)
        ON(Disk_folderSizeK, &DiskHelper::folderSizeK)
        ON(Disk_CheckProcess, &DiskHelper::CheckProcess)
        ON(Disk_getDiskFreeSpaceK, &DiskHelper::getDiskFreeSpaceK)
        ON(Disk_isDiskEnoughSize, static_cast<DiskBySize>(&DiskHelper::isDiskEnough))
        ON(Disk_isDiskEnoughPaths, static_cast<DiskByPaths>(&DiskHelper::isDiskEnough))
        ON(Disk_pathType_Existed, &DiskHelper::pathType_Existed)
        ON(Disk_pathType, &DiskHelper::pathType)
        ADAPT(Session_connection, &sessionConnection)
        ON(Session_newOnConnection, &newSessionOn)
        ON(Provider_new, &newProvider)
        ON(Provider_delete, &deleteProvider)
        ADAPT(Provider_createConnection, &createConnection)
        ON(Provider_releaseConnection, &ConnProviderSqlite::releaseConnection)
        ADAPT(Connection_createStatement, &createStatement)
        ON(Connection_releaseStatement, &ConnectionI::releaseStatement)
        ON(Connection_beginTransaction, &ConnectionI::beginTransaction)
        ON(Connection_commitTransaction, &ConnectionI::commitTransaction)
        ON(Connection_rollbackTransaction, &ConnectionI::rollbackTransaction)
        ON(Connection_executeSql, &ConnectionI::executeSql)
        ADAPT(Connection_executeSqlInPlace, &executeSqlInPlace)
        ON(Connection_beginTransactionResult, &ConnectionI::beginTransactionResult)
        ON(Statement_setSql, &StatementI::setSql)
        ADAPT(Statement_executeQuery, &executeQuery)
        ADAPT(Statement_closeResultSet, &closeResultSet)
        ON(Statement_updateIBlobTableData, &StatementI::updateIBlobTableData)
        ADAPT(Statement_getIBlobTableData, &getStatementBlob)
        ON(ResultSet_next, &ResultSetI::next)
        ON(ResultSet_getInt, &ResultSetI::getInt)
        ON(ResultSet_getString, &ResultSetI::getString)
        ON(ResultSet_getDouble, &ResultSetI::getDouble)
        ON(ResultSet_readError, &ResultSetI::readError)
        ADAPT(ResultSet_getText, &getText)
        ON(Instance_upgradeVersionSteps, static_cast<UpgradeWithSteps>(&InstanceDataManager::upgradeVersion))
        ON(Instance_getFileSchema, &InstanceDataManager::getFileSchema)
#undef ON
#undef ADAPT
    }
};

const Table kTable;

// What was thrown, for the host to throw again.
int describe(vnl_p_value* error, int kind, const char* text, const std::filesystem::filesystem_error* fs) noexcept {
    if (error == nullptr || error->sink == nullptr) return VNL_E_EXCEPTION;
    try {
        vnl_p_value value{};
        value.integer = kind;
        value.text = text;
        value.size = text != nullptr ? std::strlen(text) : 0;
        std::string paths[2];
        vnl_p_value items[2] = {};
        if (fs != nullptr) {
            paths[0] = fs->path1().string();
            paths[1] = fs->path2().string();
            for (int i = 0; i < 2; ++i) {
                items[i].text = paths[i].data();
                items[i].size = paths[i].size();
            }
            // The code's category: 1 generic, 0 system.
            items[0].integer = fs->code().category() == std::generic_category() ? 1 : 0;
            value.items = items;
            value.count = 2;
            value.real = fs->code().value();
        }
        error->sink(error->target, &value);
    } catch (...) {}
    return VNL_E_EXCEPTION;
}

}  // namespace
}  // namespace vnl::capi::portable

extern "C" {

int vnl_portable_version(void) { return (VNL_PORTABLE_VERSION_MAJOR << 16) | VNL_PORTABLE_VERSION_MINOR; }

int vnl_portable_call(int method, void* object, const vnl_p_value* arguments, int count, vnl_p_value* result,
                      vnl_p_value* error) {
    using namespace vnl::capi::portable;
    if (method < 0 || method >= MethodCount || count < 0 || (count > 0 && arguments == nullptr)) return VNL_E_ARGUMENT;
    try {
        return kTable.entries[method](object, arguments, count, result);
    } catch (const char* text) {
        return describe(error, VNL_P_THROWN_TEXT, text, nullptr);
    } catch (const std::filesystem::filesystem_error& thrown) {
        return describe(error, VNL_P_THROWN_FILESYSTEM, thrown.what(), &thrown);
    } catch (const std::bad_alloc&) {
        return describe(error, VNL_P_THROWN_MEMORY, "std::bad_alloc", nullptr);
    } catch (const std::exception& thrown) {
        return describe(error, VNL_P_THROWN_OTHER, thrown.what(), nullptr);
    } catch (...) {
        return describe(error, VNL_P_THROWN_OTHER, "unknown exception", nullptr);
    }
}

}  // extern "C"
