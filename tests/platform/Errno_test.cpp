#include "platform/Errno.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(Errno, MessageIsTheSystemText) {
    EXPECT_EQ(vnl::platform::errnoMessage(ENOENT), "No such file or directory");
    EXPECT_EQ(vnl::platform::errnoMessage(EACCES), "Permission denied");
    EXPECT_FALSE(vnl::platform::errnoMessage(123456).empty());
}
