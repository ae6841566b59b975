/*
 * Saves each combination of exit choices and checks it three ways: through the single getters,
 * through ReadExitTypeCfg and in the JSON file itself.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "ExitTypeCfg.h"
#include "LoginTestFolder.h"
#include "TzCfg.h"

namespace {

class ExitTypeCfgTest : public LoginTestFolder {
protected:
    void SetUp() override {
        LoginTestFolder::SetUp();
        UseAsCfgBase();
    }
};

}  // namespace

TEST_F(ExitTypeCfgTest, ChoicesAreSavedInGlobalJson) {
    struct Case {
        ExitTypeChoice choice;
        bool toMin, noAlert;
    } cases[] = {
        {{true, false, true}, false, true},
        {{false, true, false}, true, false},
        // Both radios cleared (the checked one clicked again) minimises.
        {{false, false, true}, true, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SaveExitTypeCfg(c.choice));
        EXPECT_EQ(ExitToMinimise(), c.toMin);
        EXPECT_EQ(ExitWithoutAlert(), c.noAlert);
        ExitTypeChoice back = ReadExitTypeCfg();
        // The file holds one flag for the two radios, so they read back as opposites: the third
        // case saves both as false and gets hideToTray true.
        EXPECT_EQ(back.exitProgram, !c.toMin);
        EXPECT_EQ(back.hideToTray, c.toMin);
        EXPECT_EQ(back.noAlert, c.noAlert);
        rapidjson::Document doc;
        // Parsing the file directly pins the key names and the boolean type, which a matching
        // mistake in saving and reading would hide.
        doc.Parse(ReadFile(Root() + "cfg/global.json").c_str());
        ASSERT_TRUE(doc.IsObject());
        EXPECT_EQ(doc["bExitToMin"].GetBool(), c.toMin);
        EXPECT_EQ(doc["bExitNoAlert"].GetBool(), c.noAlert);
    }
}
