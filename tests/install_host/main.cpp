// Uses the installed package through its umbrella header only.
#include <VarnelSpace/VarnelSpace.h>

#include <cstdio>

int main() {
    using namespace VarnelSpace;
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
    std::printf("install host: commit code %d, guid length %zu\n", committed.code,
                StringHelper::createGUID().size());
    return committed.code == 0 ? 0 : 1;
}
