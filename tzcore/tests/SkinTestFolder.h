#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CDataFormatter.h"
#include "CGridItemMgr.h"
#include "TzCfg.h"
#include "TzStyle.h"

// Builds fresh instances of the library's singletons, so that each test loads its own files.
struct TzCoreTestAccess {
    static std::unique_ptr<CDataFormatter> NewFormatter() {
        return std::unique_ptr<CDataFormatter>(new CDataFormatter);
    }
    static std::unique_ptr<CGridItemMgr> NewGridItemMgr() {
        return std::unique_ptr<CGridItemMgr>(new CGridItemMgr);
    }
    static std::unique_ptr<TzStyle> NewStyle() { return std::unique_ptr<TzStyle>(new TzStyle); }
};

// A temporary program folder whose cfg/ the tests fill; the configuration base points at it
// while the fixture lives.
class SkinTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tzcoreB-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_oldBase = TzCfg::BaseDirectory();
        TzCfg::SetBaseDirectory(m_dir);
    }
    void TearDown() override {
        TzCfg::SetBaseDirectory(m_oldBase);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Writes text to cfg/<relative>, creating the folders on the way.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path path = std::filesystem::path(m_dir) / "cfg" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Read(const std::string& relative) {
        std::ifstream in(std::filesystem::path(m_dir) / "cfg" / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string CfgPath(const std::string& relative) { return m_dir + "/cfg/" + relative; }

    std::string m_dir;
    std::string m_oldBase;
};
