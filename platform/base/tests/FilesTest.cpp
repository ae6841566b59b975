/*
 * Tests path handling, folders, wildcard searches, file operations and the atomic save. The first
 * group runs the calls in temporary folders and checks results, last-error codes and what is on
 * disk. The save tests install a hook that hears of each file step: it records the order, or kills
 * a forked child at a chosen step so the parent can inspect what remains. The hook and its two
 * globals are shared by the whole process, so a test that sets them in the parent must reset them.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <tzbase/Windows.h>

#include "TestSupport.h"

namespace {

void Touch(const std::string& path, const std::string& content = "x") {
    std::ofstream(path, std::ios::binary) << content;
}

std::string Read(const std::string& path) {
    std::string data;
    tzbase::ReadFileBytes(path, data);
    return data;
}

std::vector<std::wstring> Find(const std::wstring& pattern, DWORD* error = nullptr) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        // Copied out at once, since later calls may change the thread's last error.
        if (error) *error = GetLastError();
        return names;
    }
    // FindFirstFileW has already filled data with the first match, so the name is stored before
    // asking for the next one.
    do names.push_back(data.cFileName);
    while (FindNextFileW(h, &data));
    // Separates a search that ran to its end from one that broke off; it has to be read before
    // FindClose.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
}

TEST(Paths, BackslashesBecomeSlashes) {
    EXPECT_EQ(TzNormalizePath(std::string("cfg\\skin\\modules\\lua\\quote.lua")),
              "cfg/skin/modules/lua/quote.lua");
    EXPECT_EQ(TzNormalizePath(std::wstring(L"\\InfoItem\\a.txt")), L"/InfoItem/a.txt");
    // Only the separator character changes: doubled slashes and "." parts stay as they are.
    EXPECT_EQ(TzNormalizePath(std::string("a//b/./c")), "a//b/./c");
}

TEST(Paths, ProgramAndTemporaryFolders) {
    std::string path = tzbase::GetModulePath();
    // Depends on the name of the test executable; renaming that target makes this check fail.
    EXPECT_NE(path.find("platformbase_tests"), std::string::npos);
    std::string folder = tzbase::GetModuleDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(path.compare(0, folder.size(), folder), 0);

    wchar_t full[4096];
    DWORD n = GetModuleFileNameW(NULL, full, 4096);
    EXPECT_EQ(std::wstring(full, n), tzbase::Utf8ToWide(path));
    // Too small a buffer: cut, zero terminated, the size returned, and the error set.
    char cut[6];
    // The 6-byte buffer receives 5 characters and the zero. The returned 6 equals the buffer size,
    // which is how a caller notices the cut.
    EXPECT_EQ(GetModuleFileNameA(NULL, cut, sizeof(cut)), 6u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(cut), path.substr(0, 5));

    wchar_t temp[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, temp);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(temp[length - 1], L'/');
    // The two results count differently: a successful call leaves out the terminating zero, a size
    // query includes it.
    EXPECT_EQ(GetTempPathW(0, nullptr), length + 1);  // size needed, with the zero
    EXPECT_EQ(tzbase::GetTempDirectory(), tzbase::WideToUtf8(std::wstring(temp, length)));
}

TEST(Paths, UserTemporaryFolder) {
    tztest::TempFolder folder;
    const std::string uid = std::to_string(::geteuid());
    std::string open = folder.File("open"), own = folder.File("own");
    // The modes are set explicitly after creation because the umask would otherwise influence
    // them. The expected results depend on 0755 and 0700 exactly.
    std::filesystem::create_directories(open);
    std::filesystem::create_directories(own);
    ::chmod(open.c_str(), 0755);
    ::chmod(own.c_str(), 0700);
    std::filesystem::create_directory_symlink(own, folder.File("link"));
    const char* oldXdg = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate the pointer from getenv; afterwards oldXdg serves only
    // to tell a variable that was unset from one that was empty.
    std::string savedXdg = oldXdg ? oldXdg : "";
    // The fallback name carries the effective user id, so different users get different folders
    // under the common temporary directory.
    const std::string shared = tzbase::GetTempDirectory() + "Varesto-" + uid;
    struct Case {
        bool set;
        std::string xdg;
        std::string expected;
    } cases[] = {
        {true, own, own + "/Varesto"},
        {true, own + "/", own + "/Varesto"},
        {false, "", shared},
        {true, "", shared},
        {true, open, shared},                 // others may enter it
        {true, folder.File("link"), shared},  // not a folder itself
        {true, folder.File("missing"), shared},
        {true, "relative", shared},
    };
    for (const Case& c : cases) {
        // Unset and empty are separate cases with the same expected answer, so the variable is
        // really removed for the former.
        if (c.set)
            setenv("XDG_RUNTIME_DIR", c.xdg.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(tzbase::GetUserTempFolder("Varesto"), c.expected) << c.xdg;
    }
    if (oldXdg)
        setenv("XDG_RUNTIME_DIR", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

TEST(Paths, CurrentDirectoryRoundTrip) {
    tztest::TempFolder dir;
    wchar_t saved[4096];
    ASSERT_GT(GetCurrentDirectoryW(4096, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(dir.WPath().c_str()));
    // Written by relative name through a plain stream and then looked up by full path, which
    // proves that the process's own working directory moved.
    Touch("here.txt");
    EXPECT_TRUE(PathFileExistsA((dir.Path() + "\\here.txt").c_str()));
    // Restored before the temporary folder object goes out of scope, so later tests do not run
    // from a deleted directory.
    ASSERT_TRUE(SetCurrentDirectoryW(saved));
    EXPECT_FALSE(SetCurrentDirectoryW(L"/no/such/folder"));
}

TEST(Folders, CreateWithWin32RulesAndRecursively) {
    tztest::TempFolder dir;
    std::wstring sub = dir.WPath() + L"\\dataout";
    EXPECT_TRUE(CreateDirectoryW(sub.c_str(), NULL));
    EXPECT_FALSE(CreateDirectoryW(sub.c_str(), NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    // CreateDirectoryW makes the last level only and fails when "a" is missing; CreateDirectories
    // below makes the whole chain.
    EXPECT_FALSE(CreateDirectoryW((dir.WPath() + L"\\a\\b").c_str(), NULL));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);

    EXPECT_TRUE(tzbase::CreateDirectories(dir.Path() + "\\x/y\\z"));
    EXPECT_TRUE(tzbase::CreateDirectories(dir.Path() + "\\x/y\\z"));  // existing is fine
    // Looking up the path with plain slashes shows that the mixed separators produced three nested
    // levels, not a name containing a backslash.
    EXPECT_EQ(GetFileAttributesA((dir.Path() + "/x/y/z").c_str()), (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    Touch(dir.File("file"));
    // A regular file stands where a folder is needed, so the chain cannot be completed.
    EXPECT_FALSE(tzbase::CreateDirectories(dir.File("file") + "/below"));

    EXPECT_EQ(_mkdir((dir.Path() + "\\m").c_str()), 0);
    EXPECT_EQ(_mkdir((dir.Path() + "\\m").c_str()), -1);
    EXPECT_EQ(_access((dir.Path() + "\\m").c_str(), 0), 0);
    // Mode 6 asks for read and write permission, while 0 asks only whether the path exists.
    EXPECT_EQ(_waccess((dir.WPath() + L"\\m").c_str(), 6), 0);
    EXPECT_EQ(_access((dir.Path() + "\\none").c_str(), 0), -1);
    EXPECT_TRUE(PathFileExistsW((dir.WPath() + L"\\m").c_str()));
    EXPECT_FALSE(PathFileExistsW((dir.WPath() + L"\\none").c_str()));
    EXPECT_EQ(GetFileAttributesW((dir.WPath() + L"\\none").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FindFiles, PatternsArePrefixesAndSuffixes) {
    tztest::TempFolder dir;
    for (const char* name : {"log", "log1.txt", "logger.dmp", "other.dmp", "黄金.dmp"})
        Touch(dir.File(name), "12345");
    // A folder whose name shares the prefix: searches return folders as well, which makes six
    // entries with the five files.
    ASSERT_TRUE(tzbase::CreateDirectories(dir.File("logs")));
    std::wstring base = dir.WPath() + L"\\";

    // A file path plus "*" also finds the siblings that begin with it.
    EXPECT_EQ(Find(base + L"log*"),
              (std::vector<std::wstring>{L"log", L"log1.txt", L"logger.dmp", L"logs"}));
    EXPECT_EQ(Find(base + L"*.dmp"),
              (std::vector<std::wstring>{L"logger.dmp", L"other.dmp", L"黄金.dmp"}));
    EXPECT_EQ(Find(base + L"*").size(), 6u);  // never "." or ".."
    // "*.*" has to match names without a dot as well, here "log" and "logs".
    EXPECT_EQ(Find(base + L"*.*").size(), 6u);
    EXPECT_EQ(Find(base + L"log?.txt"), (std::vector<std::wstring>{L"log1.txt"}));
    EXPECT_EQ(Find(base + L"log"), (std::vector<std::wstring>{L"log"}));

    DWORD error = 0;
    EXPECT_TRUE(Find(base + L"nothing*", &error).empty());
    EXPECT_EQ(error, (DWORD)ERROR_FILE_NOT_FOUND);
    // A missing folder gives a different error from an existing folder with no match.
    EXPECT_TRUE(Find(base + L"missing\\*", &error).empty());
    EXPECT_EQ(error, (DWORD)ERROR_PATH_NOT_FOUND);

    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((base + L"logs").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);
    h = FindFirstFileW((base + L"log1.txt").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_FALSE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    FindClose(h);
    // A search handle is gone after its first close, so closing it again must fail.
    EXPECT_FALSE(FindClose(h));

    WIN32_FIND_DATAA narrow;
    h = FindFirstFileA((dir.Path() + "\\other*").c_str(), &narrow);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(narrow.cFileName, "other.dmp");
    EXPECT_FALSE(FindNextFileA(h, &narrow));
    FindClose(h);
}

TEST(FileOps, CopyDeleteMoveAndAtomicWrite) {
    tztest::TempFolder dir;
    std::wstring base = dir.WPath() + L"\\";
    Touch(dir.File("a"), "first");
    Touch(dir.File("b"), "second");

    // The last argument is "fail if the target exists": with TRUE the target stays untouched, with
    // FALSE it is overwritten.
    EXPECT_FALSE(CopyFileW((base + L"a").c_str(), (base + L"b").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_EXISTS);
    EXPECT_EQ(Read(dir.File("b")), "second");
    EXPECT_TRUE(CopyFileW((base + L"a").c_str(), (base + L"b").c_str(), FALSE));
    EXPECT_EQ(Read(dir.File("b")), "first");
    EXPECT_TRUE(CopyFileW((base + L"a").c_str(), (base + L"c").c_str(), TRUE));
    EXPECT_EQ(Read(dir.File("c")), "first");
    EXPECT_FALSE(CopyFileW((base + L"none").c_str(), (base + L"d").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    EXPECT_TRUE(DeleteFileW((base + L"c").c_str()));
    EXPECT_FALSE(DeleteFileW((base + L"c").c_str()));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

    Touch(dir.File("new"), "replacement");
    // Without MOVEFILE_REPLACE_EXISTING an existing target blocks the move, and the source stays
    // for the next attempt.
    EXPECT_FALSE(MoveFileExW((base + L"new").c_str(), (base + L"b").c_str(), 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(
        MoveFileExW((base + L"new").c_str(), (base + L"b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Read(dir.File("b")), "replacement");
    EXPECT_FALSE(PathFileExistsW((base + L"new").c_str()));

    // The explicit length of 6 keeps the leading zero byte, which a plain C string would treat as
    // its end.
    EXPECT_TRUE(tzbase::WriteFileAtomic(dir.Path() + "\\b", std::string("\0bytes", 6)));
    EXPECT_EQ(Read(dir.File("b")), std::string("\0bytes", 6));
    EXPECT_FALSE(tzbase::WriteFileAtomic(dir.Path() + "/missing/x", "y"));
    // No temporary files are left behind.
    EXPECT_EQ(Find(base + L"*"), (std::vector<std::wstring>{L"a", L"b"}));

    // The text mode letter must not turn the line feed into a carriage return and line feed.
    FILE* f = _wfopen((base + L"text.txt").c_str(), L"wt");
    ASSERT_NE(f, nullptr);
    fputs("line\n", f);
    fclose(f);
    EXPECT_EQ(Read(dir.File("text.txt")), "line\n");
}

}  // namespace

namespace {

// The file calls of one save, and the one a forked save is killed at.
std::vector<std::string> g_steps;
// At -1 it matches no step count, so NoteStep records without killing.
int g_killAt = -1;

void NoteStep(const char* step) {
    // The size is the number of steps already noted, so killAt 0 dies at the first step and 3 at
    // the fourth. SIGKILL cannot be caught, so no cleanup code gets to run.
    if ((int)g_steps.size() == g_killAt) raise(SIGKILL);
    g_steps.push_back(step);
}

// Runs a save in a child process killed (kill -9) at its file call killAt; true when the child
// was killed, false when the save ran to its end first.
bool SaveKilledAt(int killAt, const std::function<bool()>& save) {
    // Buffered output would otherwise be copied into the child and could be printed twice.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        g_steps.clear();
        g_killAt = killAt;
        // Set in the child alone; the parent's hook and step list stay as they were.
        tzbase::SetSaveStepHook(NoteStep);
        // _exit skips the exit handlers and the test framework inherited from the parent. Code 3
        // marks a save that ran to its end but failed, which the parent reports, since an
        // expectation failing in the child would go unnoticed.
        _exit(save() ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return true;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return false;
}

// A process id that has just ended.
long GonePid() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    // The wait also reaps the child; until then it would remain as a zombie whose process id still
    // exists.
    waitpid(child, nullptr, 0);
    return child;
}

// Returns a set, so comparisons do not depend on directory order.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// A save syncs the file, renames it into place and then syncs the folder.
TEST(FileSaves, FileSyncedRenamedThenFolderSynced) {
    tztest::TempFolder dir;
    g_steps.clear();
    g_killAt = -1;
    tzbase::SetSaveStepHook(NoteStep);
    EXPECT_TRUE(tzbase::WriteFileAtomic(dir.File("a.json"), "{}"));
    EXPECT_EQ(g_steps, (std::vector<std::string>{"create", "write", "sync", "close", "rename",
                                                 "open folder", "sync folder", "done"}));
    g_steps.clear();
    // Without replacement the copy is linked to the final name, because link fails when that name
    // exists while rename would replace it. The temporary name is then unlinked.
    EXPECT_TRUE(tzbase::WriteFileAtomic(dir.File("k"), "1", tzbase::kWriteNoReplace));
    EXPECT_EQ(g_steps, (std::vector<std::string>{"create", "write", "sync", "close", "link",
                                                 "unlink", "open folder", "sync folder", "done"}));
    tzbase::SetSaveStepHook(nullptr);
    EXPECT_FALSE(tzbase::WriteFileAtomic(dir.File("k"), "2", tzbase::kWriteNoReplace));
    // Read directly after the failed save, before another library call can change errno.
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Read(dir.File("k")), "1");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"a.json", "k"}));
}

// Killed at each of its file calls, a save leaves the old file or the new one, whole, and its
// copy is gone after the next save or start; a file for the owner alone is never readable by
// others on the way.
TEST(FileSaves, AKillAtEveryFileCallLosesNothing) {
    const struct {
        unsigned flags;
        // The no-replace case starts without a file, since an existing one would make the save
        // refuse instead of running through its steps.
        bool existing;
    } cases[] = {{0, true}, {tzbase::kWriteOwnerOnly, true}, {tzbase::kWriteNoReplace, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        tztest::TempFolder dir;
        const std::string path = dir.File("config.json");
        const std::string old = "{\"old\": true}", fresh = std::string(100000, 'n');
        auto putOld = [&] {
            Touch(path, old);
            if (c.flags & tzbase::kWriteOwnerOnly) chmod(path.c_str(), 0600);
        };
        if (c.existing) putOld();
        int killed = 0;
        // Moves the kill one step later each round and ends when the save outlasts it. With the
        // eight steps of a plain save listed above, rounds 0 to 7 are killed and round 8
        // completes.
        for (int at = 0;; ++at) {
            SCOPED_TRACE(at);
            const bool wasKilled =
                SaveKilledAt(at, [&] { return tzbase::WriteFileAtomic(path, fresh, c.flags); });
            // A missing file reads as empty, which is the valid earlier state in the no-replace
            // case.
            const std::string now = Read(path);
            if (c.existing)
                EXPECT_TRUE(now == old || now == fresh) << now.size();
            else
                EXPECT_TRUE(now.empty() || now == fresh) << now.size();
            if (c.flags & tzbase::kWriteOwnerOnly) {
                // Looks at every name in the folder, so a copy left by the kill is checked too;
                // this has to happen before the stale copies are removed.
                for (const std::string& name : Names(dir.Path())) {
                    struct stat st;
                    ASSERT_EQ(stat(dir.File(name).c_str(), &st), 0);
                    // 0077 covers the group and other bits: 0600 leaves 0, while 0644 would leave
                    // 044.
                    EXPECT_EQ(st.st_mode & 0077, 0u) << name;
                }
            }
            tzbase::RemoveStaleTemporaries(path);
            std::set<std::string> names = Names(dir.Path());
            // At most the target itself may remain. The message is evaluated only on failure, so
            // an empty set is not dereferenced.
            EXPECT_LE(names.size(), 1u) << *names.rbegin();
            // Comes after the checks, so the completed save is examined like the killed ones.
            if (!wasKilled) break;
            ++killed;
            if (c.existing)
                putOld();
            else
                std::filesystem::remove(path);
        }
        // Guards against a hook that is not called: the first round would then complete and the
        // loop would prove nothing.
        EXPECT_GE(killed, 5);
    }
}

// Only copies whose process is gone are removed, and the older form only when it was made for
// its owner alone; other files and their copies stay.
TEST(FileSaves, StaleCopiesGoAndLiveOnesStay) {
    tztest::TempFolder dir;
    const std::string gone = std::to_string(GonePid());
    const std::string mine = std::to_string(getpid());
    // Copies carry a process id and a number after ".tmp"; "_x" is not a number, so that file
    // stays. "Ab12Cd" and "backup" both have six characters, and the mode is what sets them apart:
    // 0600 goes, 0644 stays.
    const struct {
        std::string name;
        mode_t mode;
        bool removed;
    } files[] = {
        {"config.json", 0600, false},
        {"config.json.tmp" + gone + "_0", 0600, true},
        {"config.json.tmp" + gone + "_17", 0644, true},
        {"config.json.tmp" + mine + "_1", 0600, false},  // a save of this process under way
        {"config.json.tmp1_1", 0600, false},             // a process that runs
        {"config.json.tmp" + gone + "_x", 0600, false},
        {"config.json.Ab12Cd", 0600, true},
        {"config.json.backup", 0644, false},
        {"config.json.old", 0600, false},
        {"global.json.tmp" + gone + "_2", 0644, false},
    };
    for (const auto& f : files) {
        Touch(dir.File(f.name));
        // Set after creation because the umask decides the mode a new file gets.
        chmod(dir.File(f.name).c_str(), f.mode);
    }
    // Cleans up for one target only, so the copy belonging to global.json must survive until the
    // folder-wide call below.
    tzbase::RemoveStaleTemporaries(dir.File("config.json"));
    for (const auto& f : files)
        EXPECT_EQ(!std::filesystem::exists(dir.File(f.name)), f.removed && f.name[0] == 'c')
            << f.name;
    // The whole folder at a start: every file's copies of gone processes.
    tzbase::RemoveStaleTemporariesIn(dir.Path());
    EXPECT_FALSE(std::filesystem::exists(dir.File("global.json.tmp" + gone + "_2")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("config.json.tmp" + mine + "_1")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("config.json.backup")));
}
