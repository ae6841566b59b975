/*
 * Proves the core library links, by calling one function declared here.
 */
#include <gtest/gtest.h>

namespace tzcore {
int ModuleVersion();
}

TEST(TzCore, Links) { EXPECT_EQ(tzcore::ModuleVersion(), 1); }
