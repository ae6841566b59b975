#pragma once

// A temporary folder that stands for the program folder during one test:
// TzCfg's base folder points at it, and it holds an empty cfg/ folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TzCfg.h"

class TempCfgDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tzcore-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = std::string(tmpl) + "/";
        std::filesystem::create_directories(m_root + "cfg");
        TzCfg::SetBaseDirectory(m_root);
    }
    void TearDown() override {
        TzCfg::SetBaseDirectory("");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    std::string Root() const { return m_root; }
    std::string CfgPath(const std::string& name) const { return m_root + "cfg/" + name; }

    void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream f(path, std::ios::binary);
        f << text;
    }
    void WriteCfg(const std::string& name, const std::string& text) {
        WriteFile(CfgPath(name), text);
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string ReadCfg(const std::string& name) const { return ReadFile(CfgPath(name)); }

private:
    std::string m_root;
};
