#pragma once

// A temporary folder that stands for the program folder during one test:
// TzCfg's base folder points at it, it holds an empty cfg/ folder, and the
// module-wide stores start empty.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "CUserKey.h"
#include "TzCfg.h"
#include "TzCoreTestAccess.h"

class TempCfgDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tzcore-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = std::string(tmpl) + "/";
        std::filesystem::create_directories(m_root + "cfg");
        m_oldBase = TzCfg::BaseDirectory();
        TzCfg::SetBaseDirectory(m_root);
        // Saved secrets use a key of the test's own, not the user's.
        CUserKey::SetFolder(m_root + "userkey/");
        TzCoreTestAccess::ResetStores();
    }
    void TearDown() override {
        TzCoreTestAccess::ResetStores();
        TzCfg::SetBaseDirectory(m_oldBase);
        CUserKey::SetFolder(std::string());
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // The program folder, with a trailing '/'.
    std::string Root() const { return m_root; }
    // cfg/<relative>; '/' separates sub-folders.
    std::string CfgPath(const std::string& relative) const { return m_root + "cfg/" + relative; }

    // Writes text to path, creating the folders on the way.
    static void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream f(path, std::ios::binary);
        f << text;
    }
    void WriteCfg(const std::string& relative, const std::string& text) {
        WriteFile(CfgPath(relative), text);
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string ReadCfg(const std::string& relative) const { return ReadFile(CfgPath(relative)); }

    static rapidjson::Document ParseText(const std::string& text) {
        rapidjson::Document d;
        d.Parse(text.c_str());
        return d;
    }
    // The member names of an object, in file order.
    static std::vector<std::string> MemberNames(const rapidjson::Value& obj) {
        std::vector<std::string> names;
        for (const auto& m : obj.GetObject()) names.push_back(m.name.GetString());
        return names;
    }

private:
    std::string m_root;
    std::string m_oldBase;
};
