/*
 * Calls GetLastError so that the layer must link, expecting zero.
 */
#include <gtest/gtest.h>
#include <tzbase/Windows.h>
TEST(PlatformBase, Links) {
    EXPECT_EQ(GetLastError(), 0u);
}
