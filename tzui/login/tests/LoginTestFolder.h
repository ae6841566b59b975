// A temporary folder of the test's own that also stands for the user's runtime folder
// (XDG_RUNTIME_DIR), so the update work folder lies inside it, with shared/ in it as the
// machine's temporary folder (TMPDIR); removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <TzCfg.h>

class LoginTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tzui-login-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        std::filesystem::create_directories(m_root + "/shared");
        m_env = {{"TMPDIR", m_root + "/shared"}, {"XDG_RUNTIME_DIR", m_root}};
        for (auto& [name, value] : m_env) {
            const char* old = std::getenv(name.c_str());
            std::string now = value;
            value = old ? old : "";
            m_had.push_back(old != nullptr);
            setenv(name.c_str(), now.c_str(), 1);
        }
    }
    void TearDown() override {
        if (m_cfgBaseSet) TzCfg::SetBaseDirectory(m_oldCfgBase);
        for (size_t i = 0; i < m_env.size(); ++i) {
            if (m_had[i])
                setenv(m_env[i].first.c_str(), m_env[i].second.c_str(), 1);
            else
                unsetenv(m_env[i].first.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    static void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << text;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string Root() const { return m_root + "/"; }
    // The shipped skin's images under the folder's cfg/, as the program finds them.
    void LinkShippedSkin() const {
        std::filesystem::create_directories(Root() + "cfg");
        std::filesystem::create_directory_symlink(std::string(TZ_SHIPPED_CFG) + "skin",
                                                  Root() + "cfg/skin");
    }
    // The shipped skin as the terminal loads it at start-up: its images, layout (fonts), colours
    // and image tables.
    void LoadShippedSkin() const {
        LinkShippedSkin();
        for (const char* name : {"layout.json", "img.json", "img0.json"})
            std::filesystem::copy_file(std::string(TZ_SHIPPED_CFG) + name, Root() + "cfg/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    // The folder as the program's base directory (with its cfg/), the one before given back
    // in TearDown.
    void UseAsCfgBase() {
        std::filesystem::create_directories(Root() + "cfg");
        if (!m_cfgBaseSet) m_oldCfgBase = TzCfg::BaseDirectory();
        m_cfgBaseSet = true;
        TzCfg::SetBaseDirectory(Root());
    }
    std::string WorkDir() const { return m_root + "/Varesto/update/"; }

    // The machine's temporary folder, shared by its users.
    std::string SharedTemp() const { return m_root + "/shared/"; }

    std::string m_root;
    // The variables set, with the values they had before.
    std::vector<std::pair<std::string, std::string>> m_env;
    std::vector<bool> m_had;
    std::string m_oldCfgBase;
    bool m_cfgBaseSet = false;
};
