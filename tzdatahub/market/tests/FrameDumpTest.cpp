// The dump of a damaged stream: private folder, private file, never written through a link.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "CFrameDump.h"

namespace {
// Calls CFrameDump::Write with a folder, two frames and a reason, and checks both the returned
// path and what is on disk. A written dump gives its path; a refused one gives an empty string.
// Each test has a fresh temporary directory that TearDown removes, so links and loose permissions
// can be set up there without touching other files.
class FrameDump : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tzdump-XXXXXX";
        // mkdtemp replaces the X characters in place, so the template has to be a writable array.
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
    // The folder does not exist yet, so Write has to create it as well as the file.
    std::string path = CFrameDump::Write(folder, std::string("\x0a\x02\x08\x01", 4),
                                         std::string(20, '\xff'), "not a message");
    ASSERT_EQ(path, folder + "/errorData.txt");
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file-type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("frame 1: length 4"), std::string::npos);
    EXPECT_NE(text.str().find("0a 02 08 01\n"), std::string::npos);
    EXPECT_NE(text.str().find("frame 2: length 20, reason not a message"), std::string::npos);
    // A row holds 16 bytes: the 20 bytes of the second frame fill one row and put 4 on the next.
    EXPECT_NE(text.str().find("ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff\nff ff ff ff\n"),
              std::string::npos);
}

TEST_F(FrameDump, NeverThroughALinkNorIntoAnOpenFolder) {
    std::string folder = m_dir + "/Varesto";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::string target = m_dir + "/victim";
    std::ofstream(target) << "keep";
    ASSERT_EQ(::symlink(target.c_str(), (folder + "/errorData.txt").c_str()), 0);
    // The link already has the dump's own file name, so following it would overwrite "keep".
    EXPECT_EQ(CFrameDump::Write(folder, "a", "b", "x"), "");
    std::ifstream in(target);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    // Nor into a folder that is a link, even to a folder of this user's.
    std::string elsewhere = m_dir + "/elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    std::string linked = m_dir + "/linked";
    ASSERT_EQ(::symlink(elsewhere.c_str(), linked.c_str()), 0);
    EXPECT_EQ(CFrameDump::Write(linked, "a", "b", "x"), "");
    // A trailing slash makes path lookup follow the link, so this spelling needs its own check.
    EXPECT_EQ(CFrameDump::Write(linked + "/", "a", "b", "x"), "");
    EXPECT_NE(::access((elsewhere + "/errorData.txt").c_str(), F_OK), 0);
    // A folder others can enter is closed before anything is written into it.
    std::string open = m_dir + "/open";
    // The umask can take bits away from mkdir's mode; the chmod after it makes the folder really
    // open to others.
    ASSERT_EQ(::mkdir(open.c_str(), 0777), 0);
    ::chmod(open.c_str(), 0777);
    ASSERT_NE(CFrameDump::Write(open, "a", "b", "x"), "");
    struct stat st;
    ASSERT_EQ(::stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
// Without a folder of its own the dump goes to the user's folder in the temporary folder, which
// is refused when someone put a link in its place.
TEST_F(FrameDump, DefaultFolderIsTheUsersOwnInTheTemporaryFolder) {
    const char* old = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards old
    // only tells whether the variable was set.
    std::string saved = old ? old : "";
    ::setenv("TMPDIR", m_dir.c_str(), 1);
    std::string mine = m_dir + "/Varesto-" + std::to_string(::getuid()) + "/";
    EXPECT_EQ(CFrameDump::PrivateFolder(), mine);
    EXPECT_EQ(CFrameDump::Write("", "a", "b", "x"), mine + "errorData.txt");
    struct stat st;
    // Without the final slash lstat looks at the entry itself, so a link could not pass for a
    // directory.
    ASSERT_EQ(::lstat(mine.substr(0, mine.size() - 1).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string cmd = "rm -rf '" + mine + "'";
    // The real folder must go first, since symlink fails on a name that exists.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string elsewhere = m_dir + "/elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), mine.substr(0, mine.size() - 1).c_str()), 0);
    EXPECT_EQ(CFrameDump::PrivateFolder(), "");
    EXPECT_EQ(CFrameDump::Write("", "a", "b", "x"), "");
    EXPECT_NE(::access((elsewhere + "/errorData.txt").c_str(), F_OK), 0);
    // An unset variable is removed again, not left as an empty one.
    if (old) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}
}  // namespace
