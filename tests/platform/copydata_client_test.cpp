/*
 * Checks that a client given a handle with no listening window neither connects nor sends, and
 * leaves its reply untouched.
 */
#include "platform/copydata_client.h"

#include <gtest/gtest.h>

TEST(CopyDataClient, NoWindowMeansNoConnectionAndNoSend) {
    platform::CopyDataClient client;
    EXPECT_FALSE(client.Connect(0x7fff00000001LL));
    int64_t reply = 42;
    EXPECT_FALSE(client.SendCopyData(200, "x", 1, &reply));
    EXPECT_EQ(reply, 42);
}
