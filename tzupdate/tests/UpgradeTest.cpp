// The updater run for real in a temporary folder: a program folder, a work folder with the
// updater, its manifest and a package, and the restarted program leaving a mark.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <openssl/evp.h>

#include "PackageCheck.h"

#include <tztesting/Programs.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Gives the digest in upper case, while the updater computes it in lower case, so a match also
// depends on the comparison ignoring case.
std::string Sha512(const std::string& bytes) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_sha512(), nullptr);
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out.push_back(kHex[d[i] >> 4]);
        out.push_back(kHex[d[i] & 15]);
    }
    return out;
}

// Each test gets its own root with app (the program folder), work (updater, manifest, package) and
// src (what was packed). The manifest is left to the tests, which must write one before the
// updater can find a package.
class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/tzupgrade-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = std::string(tmpl) + "/";
        Write(m_root + "app/data.txt", "old");
        Write(m_root + "app/keep.txt", "kept");
        // The restarted program leaves a mark beside the program folder.
        Write(m_root + "app/tzterm", "#!/bin/sh\necho restarted > \"$(dirname \"$0\")/../mark\"\n");
        // The updater restarts the program with execv, which needs the execute permission.
        fs::permissions(m_root + "app/tzterm", fs::perms::owner_all);
        fs::create_directories(m_root + "work");
        // The updater looks for packages in the folder of its own executable, so it has to run
        // from a copy in work.
        fs::copy_file(TZUPGRADE_PATH, m_root + "work/tzupgrade");
        // The package: a tar of the files that change.
        Write(m_root + "src/data.txt", "new");
        // A file in a new subfolder shows that unpacking also adds what the old folder lacked;
        // keep.txt, which isn't packed, shows that the rest is carried over.
        Write(m_root + "src/sub/added.txt", "added");
        ASSERT_EQ(tztesting::RunProgram({"tar", "-cf", m_root + "work/pkg.tar", "data.txt", "sub"},
                                        m_root + "src"),
                  0);
    }
    // The error code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    static void Write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Lists one complete package whose address ends in pkg.tar, the archive made in SetUp.
    // "SHA512" in capitals checks that the hash name is compared without case.
    void Manifest(const std::string& digest) {
        Write(m_root + "work/update.json",
              R"({"Version":"1.3.2","patch":[{"type":"complete","url":"http://h/u/pkg.tar",)"
              R"("hashfunc":"SHA512","hashvalue":")" +
                  digest + R"("}]})");
    }
    // Passes no manifest path, so the updater falls back to update.json beside itself. The result
    // is compared with the updater's exit codes.
    int Upgrade() {
        return tztesting::RunProgram({m_root + "work/tzupgrade", m_root + "app/tzterm"});
    }

    std::string m_root;
};

}  // namespace

TEST_F(UpgradeTest, ReplacesTheProgramFolderAndRestarts) {
    Manifest(Sha512(Read(m_root + "work/pkg.tar")));
    ASSERT_EQ(Upgrade(), 0);
    EXPECT_EQ(Read(m_root + "app/data.txt"), "new");
    EXPECT_EQ(Read(m_root + "app/sub/added.txt"), "added");
    EXPECT_EQ(Read(m_root + "app/keep.txt"), "kept");
    // execv keeps the process, so the script runs as the updater's continuation and has written
    // its mark by the time that process ends.
    EXPECT_EQ(Read(m_root + "mark"), "restarted\n");
    // Nothing of the staging copy or the old folder stays beside it.
    for (const auto& e : fs::directory_iterator(m_root))
        EXPECT_TRUE(e.path().filename() == "app" || e.path().filename() == "work" ||
                    e.path().filename() == "src" || e.path().filename() == "mark")
            << e.path();
}

// One digest has the right length but the wrong value, the other is empty. Both must end with 3,
// before the updater waits, copies or starts anything, hence no mark.
TEST_F(UpgradeTest, APackageThatDoesNotVerifyChangesNothing) {
    struct Case {
        std::string digest;
        int exitCode;
    } cases[] = {{std::string(128, 'A'), 3}, {"", 3}};
    for (const Case& c : cases) {
        Manifest(c.digest);
        EXPECT_EQ(Upgrade(), c.exitCode);
        EXPECT_EQ(Read(m_root + "app/data.txt"), "old");
        EXPECT_FALSE(fs::exists(m_root + "mark"));
    }
    // Without a program path the updater stops at its argument check, before it looks at the
    // manifest.
    EXPECT_EQ(tztesting::RunProgram({m_root + "work/tzupgrade"}), 2);
}

TEST_F(UpgradeTest, PackageNamesAreCheckedToo) {
    // An address whose last segment is no plain file name is not looked for.
    Write(m_root + "work/update.json",
          R"({"patch":[{"type":"partial","url":"http://h/..","hashfunc":"sha512",)"
          R"("hashvalue":"00"}]})");
    // The last segment here is "..", which the leading dot rules out before any file is opened.
    EXPECT_EQ(tzupgrade::VerifiedPackage(m_root + "work/update.json", m_root + "work"), "");
    Manifest(Sha512(Read(m_root + "work/pkg.tar")));
    EXPECT_EQ(tzupgrade::VerifiedPackage(m_root + "work/update.json", m_root + "work"),
              m_root + "work/pkg.tar");
}

// The updater recognises a running program by its /proc exe link. For the shell script from SetUp
// that link names the shell, so a real binary has to take its place.
TEST_F(UpgradeTest, GivesUpWhileTheTerminalStillRuns) {
    // The stand-in terminal holds the program folder's program until its input ends.
    fs::copy_file(TZTERM_STANDIN_PATH, m_root + "app/tzterm", fs::copy_options::overwrite_existing);
    Manifest(Sha512(Read(m_root + "work/pkg.tar")));
    tztesting::HeldProgram terminal;
    ASSERT_TRUE(terminal.Start(m_root + "app/tzterm", "hold"));

    // Shortens the wait from 60 seconds to one; the variable must be set before the updater starts
    // and is removed again so that later tests keep the default.
    setenv("TZUPGRADE_WAIT_SECONDS", "1", 1);
    int code = Upgrade();
    unsetenv("TZUPGRADE_WAIT_SECONDS");
    // Let go before the checks, as the held program is no longer needed once the exit code is
    // known.
    terminal.Release();
    EXPECT_EQ(code, 6);
    EXPECT_EQ(Read(m_root + "app/data.txt"), "old");
    EXPECT_FALSE(fs::exists(m_root + "app/sub"));
    EXPECT_FALSE(fs::exists(m_root + "mark"));
    // A staging copy would be named "app.staging-" and the process id, so no entry may contain
    // "app.".
    for (const auto& e : fs::directory_iterator(m_root))
        EXPECT_EQ(e.path().filename().string().find("app."), std::string::npos) << e.path();
}
