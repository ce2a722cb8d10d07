#pragma once

// Work that must meet permission bits runs in a forked child as an
// unprivileged user where the tests run as root (permission bits do not bind
// root), and as the test's own user otherwise.

#include <functional>
#include <string>

namespace vnl::test {

// Runs work in a forked child and returns the text it produced; with
// asUser >= 0 the child first takes that user and group id. Fails the test
// when the child does not end normally.
std::string runInChild(const std::function<std::string()>& work, int asUser = -1);

// The same as the unprivileged user (nobody) when the tests run as root;
// the test directory is opened to every user first, so the child can reach it.
std::string runUnprivileged(const std::function<std::string()>& work);

}  // namespace vnl::test
