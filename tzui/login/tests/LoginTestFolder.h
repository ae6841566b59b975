// A temporary folder of the test's own that also stands for the temporary folder of the user
// (TMPDIR), so the update work folder lies inside it; removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class LoginTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tzui-login-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        const char* old = std::getenv("TMPDIR");
        m_hadTmp = old != nullptr;
        if (old) m_oldTmp = old;
        setenv("TMPDIR", m_root.c_str(), 1);
    }
    void TearDown() override {
        if (m_hadTmp)
            setenv("TMPDIR", m_oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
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
    std::string WorkDir() const { return m_root + "/Varesto/update/"; }

    std::string m_root;
    std::string m_oldTmp;
    bool m_hadTmp = false;
};
