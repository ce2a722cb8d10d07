#pragma once

// The list handle: the records of one kind a read hands out, kept as the
// library's own records; each entry is written into the host's struct on
// request, its strings pointing into the list.

#include <list>
#include <memory>
#include <vector>

#include "VarnelSpace/Records.h"
#include "VarnelSpace/vnl.h"

struct vnl_list {
    explicit vnl_list(int listKind) : kind(listKind) {}
    int kind;
    std::vector<VarnelSpace::MEntityModel> models;
    std::vector<VarnelSpace::MTableOfFolder> tables;  // folder -1 unless placed
    std::vector<VarnelSpace::MNormalColumn> columns;
    std::vector<VarnelSpace::MFolder> folders;
    std::vector<int> ids;
    std::vector<VarnelSpace::IUpgradeStep> steps;
    std::vector<VarnelSpace::ISchemaDifference> differences;
    std::vector<VarnelSpace::IVersionChange> changes;
    std::vector<VarnelSpace::IEntityModel> infos;
};

namespace vnl::capi {

// A list of the kind, filled from the records.
std::unique_ptr<vnl_list> listOf(const std::list<VarnelSpace::MEntityModel>& models);
std::unique_ptr<vnl_list> listOf(const std::list<VarnelSpace::MTable>& tables);
std::unique_ptr<vnl_list> listOf(const std::list<VarnelSpace::MTableOfFolder>& tables);
std::unique_ptr<vnl_list> listOf(const std::list<VarnelSpace::MNormalColumn>& columns);
std::unique_ptr<vnl_list> listOf(const std::list<VarnelSpace::MFolder>& folders);
std::unique_ptr<vnl_list> listOf(const std::list<int>& ids);
std::unique_ptr<vnl_list> listOf(const std::list<VarnelSpace::IUpgradeStep>& steps);
std::unique_ptr<vnl_list> listOf(const std::list<VarnelSpace::ISchemaDifference>& differences);
std::unique_ptr<vnl_list> listOf(const std::list<VarnelSpace::IVersionChange>& changes);

// Empties *out and checks the handle (named in the message): the start of
// every read that hands out a list. 0 or VNL_E_ARGUMENT, message set.
int startListCall(const void* handle, const char* handleName, vnl_list** out);

// Hands a list out through out when code is 0 (the list is dropped otherwise).
int handOut(int code, std::unique_ptr<vnl_list> list, vnl_list** out);

}  // namespace vnl::capi
