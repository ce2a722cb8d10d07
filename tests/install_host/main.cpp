// Uses the installed package through its umbrella header only.
#include <VarnelSpace/VarnelSpace.h>

#include <cstdio>
#include <cstring>
#include <string>

int main() {
    using namespace VarnelSpace;
    // The generated version header agrees with itself and, where the host's
    // build names it, with the version of the package it found.
    const std::string parts = std::to_string(VNL_VERSION_MAJOR) + "." + std::to_string(VNL_VERSION_MINOR) + "." +
                              std::to_string(VNL_VERSION_PATCH);
    if (parts != VNL_VERSION_STRING) {
        std::printf("Version.h: %s is not %s\n", VNL_VERSION_STRING, parts.c_str());
        return 1;
    }
#ifdef VNL_PACKAGE_VERSION
    if (std::strcmp(VNL_PACKAGE_VERSION, VNL_VERSION_STRING) != 0) {
        std::printf("Version.h: %s, the package: %s\n", VNL_VERSION_STRING, VNL_PACKAGE_VERSION);
        return 1;
    }
#endif
    VNLService service;
    VNLSession* session = nullptr;
    ResultMsg opened = service.createSession("host.db", session);
    if (opened.code != 0 || session == nullptr) {
        std::printf("createSession failed: %d\n", opened.code);
        return 1;
    }
    session->addSqlStr("CREATE TABLE T(a integer);insert into T(a) values(7);");
    ResultMsg committed = session->commit();
    delete session;
    std::printf("install host: commit code %d, guid length %zu\n", committed.code, StringHelper::createGUID().size());
    return committed.code == 0 ? 0 : 1;
}
