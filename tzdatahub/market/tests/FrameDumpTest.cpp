// The dump of a damaged stream: private folder, private file, never written through a link.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "CFrameDump.h"

namespace {
class FrameDump : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tzdump-XXXXXX";
        m_dir = ::mkdtemp(tmpl);
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + m_dir + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE();
    }
    std::string m_dir;
};

TEST_F(FrameDump, BothFramesAsHexInAPrivateFile) {
    std::string folder = m_dir + "/Varesto";
    std::string path = CFrameDump::Write(folder, std::string("\x0a\x02\x08\x01", 4),
                                         std::string(20, '\xff'), "not a message");
    ASSERT_EQ(path, folder + "/errorData.txt");
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("frame 1: length 4"), std::string::npos);
    EXPECT_NE(text.str().find("0a 02 08 01\n"), std::string::npos);
    EXPECT_NE(text.str().find("frame 2: length 20, reason not a message"), std::string::npos);
    EXPECT_NE(text.str().find("ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff\nff ff ff ff\n"),
              std::string::npos);
}

TEST_F(FrameDump, NeverThroughALinkNorIntoAnOpenFolder) {
    std::string folder = m_dir + "/Varesto";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::string target = m_dir + "/victim";
    std::ofstream(target) << "keep";
    ASSERT_EQ(::symlink(target.c_str(), (folder + "/errorData.txt").c_str()), 0);
    EXPECT_EQ(CFrameDump::Write(folder, "a", "b", "x"), "");
    std::ifstream in(target);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    // A folder others can enter is closed before anything is written into it.
    std::string open = m_dir + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ::chmod(open.c_str(), 0777);
    ASSERT_NE(CFrameDump::Write(open, "a", "b", "x"), "");
    struct stat st;
    ASSERT_EQ(::stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
}  // namespace
