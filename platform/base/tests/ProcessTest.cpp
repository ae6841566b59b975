/*
 * Tests single-instance locking, starting, finding and ending processes, and the browser opener,
 * using real child processes and temporary folders. Children run on their own schedule, so tests
 * poll with Eventually or Ends before they look at results that depend on a child's progress.
 * Tests that start long sleepers end them before finishing. The browser test swaps in a recording
 * opener, so no browser is started.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <tzbase/Windows.h>

#include "TestSupport.h"

namespace {

using tztest::Eventually;

std::string Read(const std::string& path) {
    std::string data;
    tzbase::ReadFileBytes(path, data);
    return data;
}

// Polls until the process is no longer running; false means it was still there when polling gave
// up.
bool Ends(pid_t pid) {
    return Eventually([pid] { return !tzbase::IsProcessRunning(pid); });
}

TEST(SingleInstance, SecondTryFailsWhileTheFirstLivesAndActivatesIt) {
    tztest::TempFolder dir;
    // Atomic because the activation callback runs on a thread other than the test's, which is
    // checked below.
    std::atomic<int> activations{0};
    std::atomic<DWORD> callbackThread{0};
    {
        // The inner scope destroys this instance before the third one tries the same name.
        tzbase::SingleInstance first(dir.Path());
        first.SetActivateCallback([&] {
            callbackThread = GetCurrentThreadId();
            ++activations;
        });
        ASSERT_TRUE(first.TryBecomePrimary("dezi_vrs"));
        EXPECT_TRUE(first.IsPrimary());
        EXPECT_TRUE(first.TryBecomePrimary("dezi_vrs"));  // already primary

        // The lock has to conflict even between two objects of one process, which fcntl record
        // locks would not do.
        tzbase::SingleInstance second(dir.Path());
        EXPECT_FALSE(second.TryBecomePrimary("dezi_vrs"));
        EXPECT_FALSE(second.IsPrimary());
        EXPECT_TRUE(second.ActivatePrimary());  // returns once the primary has answered
        EXPECT_EQ(activations.load(), 1);
        EXPECT_NE(callbackThread.load(), GetCurrentThreadId());

        // Another name in the same folder is a separate lock.
        tzbase::SingleInstance other(dir.Path());
        EXPECT_TRUE(other.TryBecomePrimary("another_name"));
    }
    // The first one is gone: a new start becomes primary; with no primary, activation fails.
    tzbase::SingleInstance third(dir.Path());
    EXPECT_FALSE(third.ActivatePrimary());
    EXPECT_TRUE(third.TryBecomePrimary("dezi_vrs"));
}

TEST(SingleInstance, FilesLeftByACrashDoNotBlockStartUp) {
    tztest::TempFolder dir;
    // Ownership depends on a held lock, not on the file being there. The stale .sock is a plain
    // file, so the new primary must replace it before the second instance can reach it.
    std::ofstream(dir.File("dezi_vrs.lock")) << "stale";
    std::ofstream(dir.File("dezi_vrs.sock")) << "stale";
    tzbase::SingleInstance primary(dir.Path());
    std::atomic<int> activations{0};
    primary.SetActivateCallback([&] { ++activations; });
    ASSERT_TRUE(primary.TryBecomePrimary("dezi_vrs"));
    tzbase::SingleInstance second(dir.Path());
    EXPECT_FALSE(second.TryBecomePrimary("dezi_vrs"));
    EXPECT_TRUE(second.ActivatePrimary());
    EXPECT_EQ(activations.load(), 1);
}

TEST(SingleInstance, LockOfAKilledProcessIsReleased) {
    if (access("/usr/bin/flock", X_OK) != 0) GTEST_SKIP() << "flock(1) is not installed";
    tztest::TempFolder dir;
    // The command creates this file only once flock has the lock, so its presence shows that the
    // lock is held. The relative name in the command works because the child starts in this
    // folder.
    std::string ready = dir.File("ready");
    // Another process holds the lock (flock -o keeps it in flock itself, not in the command).
    pid_t holder = tzbase::StartProcess(
        "/usr/bin/flock",
        {"-n", "-o", dir.File("dezi_vrs.lock"), "/bin/sh", "-c", "touch ready; exec sleep 60"},
        dir.Path());
    ASSERT_GT(holder, 0);
    ASSERT_TRUE(Eventually([&] { return access(ready.c_str(), F_OK) == 0; }));
    tzbase::SingleInstance me(dir.Path());
    EXPECT_FALSE(me.TryBecomePrimary("dezi_vrs"));
    // A crash: SIGKILL to the holder's whole session.
    kill(-holder, SIGKILL);
    int status;
    // kill only sends the signal. Waiting here makes sure the holder has ended and its lock is
    // gone before the next try.
    waitpid(holder, &status, 0);
    EXPECT_TRUE(me.TryBecomePrimary("dezi_vrs"));
}

TEST(Processes, StartWithArgumentsAndFolderWithoutAShell) {
    tztest::TempFolder dir;
    // The arguments arrive as they are: no splitting, no expansion.
    pid_t pid = tzbase::StartProcess(
        "/bin/sh",
        {"-c", "pwd > where.txt; printf '%s\\n' \"$@\" > args.txt", "sh", "a b", "$HOME", ";x"},
        dir.Path() + "\\");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(Ends(pid));
    // The "sh" argument becomes $0, so "$@" covers the three after it, printed one per line with
    // $HOME unexpanded.
    EXPECT_EQ(Read(dir.File("args.txt")), "a b\n$HOME\n;x\n");
    // pwd may report a resolved path where the temporary folder lies behind a symbolic link, hence
    // canonical on the expected side.
    EXPECT_EQ(Read(dir.File("where.txt")), std::filesystem::canonical(dir.Path()).string() + "\n");

    // A program that cannot be executed is reported to the caller as -1, not as a child that ends
    // at once.
    EXPECT_EQ(tzbase::StartProcess(dir.File("no-such-program"), {}, ""), -1);
}

TEST(Processes, FindAndEndByExecutableName) {
    tztest::TempFolder dir;
    // The process id in the name keeps sleepers of other test runs out of the search.
    const std::string name = "tzsleep" + std::to_string(getpid()) + tzbase::kExeSuffix;
    ASSERT_TRUE(CopyFileA("/bin/sleep", dir.File(name).c_str(), FALSE));
    pid_t a = tzbase::StartProcess(dir.File(name), {"60"}, "");
    pid_t b = tzbase::StartProcess(dir.File(name), {"60"}, "");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_TRUE(Eventually([&] { return tzbase::FindProcessesByName(name).size() == 2; }));
    std::vector<pid_t> found = tzbase::FindProcessesByName(name);
    // The order of the result is not fixed, so both are accepted.
    EXPECT_TRUE((found == std::vector<pid_t>{a, b}) || (found == std::vector<pid_t>{b, a}));
    // The name compares exactly.
    EXPECT_TRUE(tzbase::FindProcessesByName(name.substr(0, name.size() - 1)).empty());

    // The result is the number of processes ended.
    EXPECT_EQ(tzbase::KillProcessesByName(name, 2000), 2);
    EXPECT_TRUE(Ends(a));
    EXPECT_TRUE(Ends(b));
    EXPECT_TRUE(tzbase::FindProcessesByName(name).empty());
}

// A process of the current user running the program at another path, or one of another user
// running the same program, is never ended for a path.
TEST(Processes, FindAndEndByExecutablePathOnlyForTheUsersOwn) {
    tztest::TempFolder dir;
    std::filesystem::create_directories(dir.File("a"));
    std::filesystem::create_directories(dir.File("b"));
    // Others may enter the folders, so that another user can run the copy.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
    for (const char* sub : {"a", "b"}) {
        std::filesystem::permissions(dir.File(sub), std::filesystem::perms(0755));
        ASSERT_TRUE(CopyFileA("/bin/sleep", (dir.File(sub) + "/tzfeedsvc").c_str(), FALSE));
    }
    const std::string mine = dir.File("a") + "/tzfeedsvc";
    pid_t own = tzbase::StartProcess(mine, {"60"}, "");
    pid_t elsewhere = tzbase::StartProcess(dir.File("b") + "/tzfeedsvc", {"60"}, "");
    ASSERT_GT(own, 0);
    ASSERT_GT(elsewhere, 0);
    // Another user's process of the same program, where the test may start one.
    pid_t foreign = -1;
    // Only root can switch to another user, so without it this part is left out and foreign stays
    // -1.
    if (getuid() == 0) {
        foreign = fork();
        if (foreign == 0) {
            // The group must change first: after setuid gives up root, setgid would be refused.
            if (setgid(65534) == 0 && setuid(65534) == 0)
                execl(mine.c_str(), mine.c_str(), "60", (char*)nullptr);
            // Reached if the switch or execl fails. _exit leaves without running the exit handlers
            // inherited from the test program.
            _exit(127);
        }
        ASSERT_GT(foreign, 0);
    }
    ASSERT_TRUE(Eventually([&] { return tzbase::FindProcessesByPath(mine).size() == 1; }));
    // The copy in folder b and the other user's process must both be missing from the result.
    EXPECT_EQ(tzbase::FindProcessesByPath(mine), std::vector<pid_t>{own});
    // The same path written another way names the same program.
    EXPECT_EQ(tzbase::FindProcessesByPath(dir.File("b") + "/../a/tzfeedsvc"),
              std::vector<pid_t>{own});
    EXPECT_TRUE(tzbase::FindProcessesByPath("tzfeedsvc").empty()) << "a bare name is no path";

    EXPECT_EQ(tzbase::KillProcessesByPath(mine, 2000), 1);
    EXPECT_TRUE(Ends(own));
    EXPECT_TRUE(tzbase::IsProcessRunning(elsewhere));
    // Ending by process id has no path or owner filter here, so it also serves to clean up the
    // sleepers that were spared.
    EXPECT_TRUE(tzbase::EndProcess(elsewhere, 2000));
    if (foreign > 0) {
        EXPECT_TRUE(tzbase::IsProcessRunning(foreign)) << "another user's process was ended";
        EXPECT_TRUE(tzbase::EndProcess(foreign, 2000));
    }
}

TEST(Processes, EndAStartedChild) {
    pid_t pid = tzbase::StartProcess("sleep", {"60"}, "");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(tzbase::IsProcessRunning(pid));
    EXPECT_TRUE(tzbase::EndProcess(pid, 2000));
    // No polling: once EndProcess has returned true, the process must already be gone.
    EXPECT_FALSE(tzbase::IsProcessRunning(pid));
    // To kill(2), process id 0 means the caller's whole group, so it has to be refused.
    EXPECT_FALSE(tzbase::EndProcess(0));
}

TEST(Browser, OnlyHttpAndHttpsAddressesAreOpened) {
    std::vector<std::string> opened;
    // Stands in for the real browser and records each address handed over. It refers to opened, so
    // it is removed again below.
    tzbase::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const char* accepted[] = {"https://example.com/a?b=1&c=%20", "HTTP://example.com"};
    // Covers an empty text, a scheme without a host, other schemes, a space or line break inside,
    // and a leading dash that a command could read as an option.
    const char* refused[] = {
        "",           "http://",       "file:///etc/passwd", "javascript:alert(1)",
        "http://a b", "https://x\n-y", "-https://x",         "ftp://x"};
    for (const char* url : accepted) EXPECT_TRUE(tzbase::OpenUrlInBrowser(url)) << url;
    for (const char* url : refused) EXPECT_FALSE(tzbase::OpenUrlInBrowser(url)) << url;
    EXPECT_TRUE(tzbase::OpenUrlInBrowser(std::wstring(L"https://example.com/黄金")));
    tzbase::SetUrlOpener(nullptr);
    // Two accepted addresses plus the wide one make three, so no refused address reached the
    // opener.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], accepted[0]);
    // The wide address is handed over as UTF-8, without percent-encoding.
    EXPECT_EQ(opened[2], "https://example.com/\xE9\xBB\x84\xE9\x87\x91");
}

}  // namespace
