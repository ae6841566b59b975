#include <gtest/gtest.h>

namespace tzplatform {
int BaseVersion();
}

TEST(PlatformBase, Links) { EXPECT_EQ(tzplatform::BaseVersion(), 1); }
