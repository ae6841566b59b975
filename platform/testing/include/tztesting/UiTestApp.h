// Offscreen application for window tests: one application object for the test program, modal loops
// in test mode (they never wait for a person), and a GoogleTest fixture that resets the hooks.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tztesting {

// Creates the application once (offscreen unless QT_QPA_PLATFORM says otherwise).
void EnsureApplication();

// The folder of the test executable, with a trailing '/'.
std::string ExecutableDir();

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace tztesting
