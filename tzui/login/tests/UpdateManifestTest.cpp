/*
 * Tests the update check from its table-driven parts up to the folders it works in: deciding
 * whether an offered version is an update, reading the manifest's packages, digests, file names
 * and addresses, then the private work folder. The first groups are pure calls over tables of
 * cases. The folder tests use the fixture's own root, and there a path is asked for before the
 * folder is inspected or filled. Refusal shows as an empty string or false, so the tests check for
 * that and expect no exception.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <tzbase/CodePage.h>

#include "LoginTestFolder.h"
#include "Sha512Context.h"
#include "UpdateCheck.h"
#include "UpdateManifest.h"
#include "UserHttp.h"

TEST(UpdateVersionTest, ComparedWithTheClientVersion) {
    struct Case {
        const char* version;
        bool newer;
    } cases[] = {
        {"1.3.1.117", false},
        {"1.3.1.118", true},
        {"1.3.1", true},
        {"1.3", false},
        {"2", false},
        {"2.0.0", true},
        {"1.4.0.0", true},
        {"1.3.0.999", false},
        {"1.2.9.999", false},
        {"0.9.9.9", false},
        {"1.3.1.117.5", false},
        {"1.3.x.5", false},
        {"", false},
        {" 1.3.2", true},
        // A lower build of the same release is no update (it would install an older program).
        {"1.3.1.100", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsNewerThanClient(c.version), c.newer) << c.version;
}

TEST(UpdateVersionTest, SplitKeepsEmptyParts) {
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {{"", {}}, {"1", {"1"}}, {"1..2", {"1", "", "2"}}, {"1.3.", {"1", "3", ""}}};
    for (const Case& c : cases) {
        // The vector starts with an element because SplitVersion appends and does not clear. A
        // caller that reuses a vector gets the old parts in front of the new ones.
        std::vector<std::string> parts{"kept"};
        SplitVersion(c.text, parts);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.parts.begin(), c.parts.end());
        EXPECT_EQ(parts, expected) << c.text;
    }
}

// A single space, not an empty string, marks a member the manifest did not give. The patch member
// must be an array: the object in the second case yields no package. Kinds are matched without
// regard to case, yet the type is stored as written, so "Partial" stays "Partial".
TEST(UpdateManifestTest, MembersAndPackages) {
    struct Case {
        const char* json;
        const char* partialUrl;
        const char* partialType;
        const char* completeHash;
    } cases[] = {
        {R"({"Type":"t","Version":"1.4","desc":"d","Detailsurl":"u"})", " ", " ", " "},
        {R"({"Version":"1.4","patch":{"type":"partial"}})", " ", " ", " "},
        {R"({"patch":[{"type":"Partial","url":"http://h/p.tgz"},
                      {"type":"COMPLETE","hashvalue":"AB"}, 7, {"type":"other","url":"x"}]})",
         "http://h/p.tgz", "Partial", "AB"},
        // A later entry of a kind overwrites only what it has; values of other types are skipped.
        {R"({"patch":[{"type":"partial","url":"a"},{"type":"partial","size":"3"},
                      {"type":"complete","hashvalue":5}]})",
         "a", "partial", " "},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        doc.Parse(c.json);
        ASSERT_FALSE(doc.HasParseError()) << c.json;
        UpdateManifest m;
        ParseUpdateManifest(doc, m);
        EXPECT_EQ(m.partial.url, c.partialUrl) << c.json;
        EXPECT_EQ(m.partial.type, c.partialType) << c.json;
        EXPECT_EQ(m.complete.hashvalue, c.completeHash) << c.json;
        // No case gives the complete package an address, so it must keep its space even where its
        // hash was read.
        EXPECT_EQ(m.complete.url, " ") << c.json;
    }
}

TEST(UpdateDigestTest, Sha512OfAbcAndCaseBlindComparison) {
    Sha512Context ctx;
    ASSERT_TRUE(ctx.Init());
    // Feeding abc in two pieces must give the same digest as one piece, since a file is hashed
    // block by block.
    ctx.Update("ab", 2);
    ctx.Update("c", 1);
    const std::string expected =
        "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
        "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F";
    EXPECT_EQ(ctx.Final(), expected);
    std::string lower;
    for (char ch : expected) lower.push_back(static_cast<char>(std::tolower(ch)));
    EXPECT_TRUE(Sha512Context::SameDigest(lower, expected));
    EXPECT_FALSE(Sha512Context::SameDigest(expected.substr(1), expected));
    // Two empty digests do not match. OfFile answers an empty string for a file it cannot read, so
    // otherwise an unreadable package would match a manifest without a hash.
    EXPECT_FALSE(Sha512Context::SameDigest("", ""));
    EXPECT_TRUE(Sha512Context::OfFile("/nonexistent/file").empty());
}

// The name is the last path segment with query and fragment cut off first: in pkg.tgz?x=/y#z the
// slash after the question mark does not count. Packages are saved in the work folder, so names
// that would land on the updater or the manifest there come back empty.
TEST(UpdatePathsTest, PackageNamesCannotChooseWhatRuns) {
    struct Case {
        const wchar_t* url;
        const wchar_t* name;
    } cases[] = {
        {L"http://h/update/pkg-1.3.2.tar.gz", L"pkg-1.3.2.tar.gz"},
        {L"http://h/update/pkg.tgz?x=/y#z", L"pkg.tgz"},
        {L"http://h/update/tzupgrade", L""},
        {L"http://h/update/update.json", L""},
        {L"http://h/update/..", L""},
        {L"http://h/update/.hidden", L""},
        {L"http://h/update/a b", L""},
        {L"http://h/update/", L""},
        {L"nopath", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackageFileName(c.url), c.name) << tzbase::WideToUtf8(c.url);
    // Both kinds of slash separate, and the last one of either kind decides. Without a separator
    // the result is empty, not the whole text.
    EXPECT_EQ(GetFileNameFromPath(L"a\\b/c\\d"), L"d");
    EXPECT_EQ(GetFileNameFromPath(L"a/b/c"), L"c");
    EXPECT_EQ(GetFileNameFromPath(L"abc"), L"");
}

using UpdateFolderTest = LoginTestFolder;

TEST_F(UpdateFolderTest, WorkFolderIsPrivateAndAForeignOneIsRefused) {
    std::wstring path = GetUpdateManifestPath();
    EXPECT_EQ(tzbase::WideToUtf8(path), WorkDir() + "update.json");
    struct stat st;
    ASSERT_EQ(stat((Root() + "Varesto").c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions, which must be the
    // owner's alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A product folder that is a link (somebody else's planted folder) is not used.
    std::filesystem::remove_all(Root() + "Varesto");
    std::filesystem::create_directories(Root() + "elsewhere");
    // The real folder had to be removed first, since a link cannot be created under a name that
    // exists.
    std::filesystem::create_directory_symlink(Root() + "elsewhere", Root() + "Varesto");
    EXPECT_TRUE(GetUpdateManifestPath().empty());
    EXPECT_TRUE(GetUpdateWorkDir().empty());
}

TEST_F(UpdateFolderTest, AFolderAnotherUserMadeInTheSharedTemporaryFolderIsNoHindrance) {
    // Whoever comes first may make the product's plain name in the shared folder.
    std::filesystem::create_directories(Root() + "elsewhere");
    std::filesystem::create_directory_symlink(Root() + "elsewhere", SharedTemp() + "Varesto");
    EXPECT_EQ(tzbase::WideToUtf8(GetUpdateManifestPath()), WorkDir() + "update.json");
    // Without a runtime folder of the user's own, the folder carries the user id.
    unsetenv("XDG_RUNTIME_DIR");
    // The planted link still holds the plain name, so the user id keeps the two apart: for user
    // 1000 the folder is Varesto-1000.
    std::string own = SharedTemp() + "Varesto-" + std::to_string(::geteuid()) + "/";
    EXPECT_EQ(tzbase::WideToUtf8(GetUpdateManifestPath()), own + "update/update.json");
    struct stat st;
    ASSERT_EQ(lstat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(UpdateFolderTest, CleanUpRemovesOnlyUpdaterFiles) {
    ASSERT_FALSE(GetUpdateManifestPath().empty());
    WriteFile(WorkDir() + "tzupgrade", "old updater");
    WriteFile(WorkDir() + "update.json", "{}");
    WriteFile(WorkDir() + "pkg.tgz", "package");
    // Only the old updater copy goes. The manifest and a package already downloaded stay for later
    // use.
    CleanUpdateWorkDir();
    EXPECT_FALSE(std::filesystem::exists(WorkDir() + "tzupgrade"));
    EXPECT_TRUE(std::filesystem::exists(WorkDir() + "update.json"));
    EXPECT_TRUE(std::filesystem::exists(WorkDir() + "pkg.tgz"));

    WriteFile(WorkDir() + "img/a/b.png", "x");
    WriteFile(WorkDir() + "img/c.png", "x");
    // Files are removed at every depth but the folders stay, so img/a is still there, empty. An
    // empty or missing path answers false.
    EXPECT_TRUE(DeleteFolderFiles(tzbase::Utf8ToWide(WorkDir() + "img/")));
    EXPECT_TRUE(std::filesystem::is_directory(WorkDir() + "img/a"));
    EXPECT_FALSE(std::filesystem::exists(WorkDir() + "img/a/b.png"));
    EXPECT_FALSE(std::filesystem::exists(WorkDir() + "img/c.png"));
    EXPECT_FALSE(DeleteFolderFiles(L""));
    EXPECT_FALSE(DeleteFolderFiles(tzbase::Utf8ToWide(Root() + "missing/")));
}

TEST(UpdatePathsTest, PlainHttpOnlyOnThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://update.example.com/u", true},
        {"HTTPS://update.example.com", true},
        {"http://127.0.0.1:17005/update/", true},
        {"http://localhost/x", true},
        {"http://[::1]:80/x", true},
        {"http://update.example.com/u", false},
        {"http://127.0.0.1.evil.com/u", false},
        {"http://user@127.0.0.1/u", true},
        {"http://127.0.0.1@evil.com/u", false},
        {"ftp://127.0.0.1/u", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSecureOrLoopbackUrl(c.url), c.allowed) << c.url;
}
