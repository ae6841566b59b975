// The update road against the local service: the manifest found, the packages downloaded and
// verified, and the updater handed over (a double records what would be started), and the whole
// road with the real updater on a program folder of the test's own, a stand-in playing the
// terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <tztesting/Programs.h>
#include <tztesting/Wait.h>

#include <tzbase/CodePage.h>

#include "CUpdateDownload.h"
#include "TzGlobal.h"
#include "UpdateCheck.h"
#include "UpdateServiceFolder.h"

extern char** environ;

namespace {

class UpdateRoadTest : public UpdateServiceFolder {
protected:
    struct Result {
        std::mutex lock;
        std::condition_variable cv;
        bool done = false;
        CUpdateDownload::Outcome outcome{};
        std::wstring path;
        std::vector<std::pair<int, int>> progress;
    };
    // Runs one download to its end.
    void Download(CUpdateDownload& dl, Result& r) {
        ASSERT_TRUE(dl.StartDownload(
            [&r](int kind, int percent) {
                std::lock_guard<std::mutex> g(r.lock);
                r.progress.emplace_back(kind, percent);
            },
            [&r](CUpdateDownload::Outcome o, const std::wstring& path) {
                std::lock_guard<std::mutex> g(r.lock);
                r.outcome = o;
                r.path = path;
                r.done = true;
                r.cv.notify_all();
            }));
        std::unique_lock<std::mutex> g(r.lock);
        ASSERT_TRUE(r.cv.wait_for(g, std::chrono::seconds(20), [&r] { return r.done; }));
    }
};

}  // namespace

TEST_F(UpdateRoadTest, FoundDownloadedVerifiedAndHandedOver) {
    std::string bytes(5000, 'p');  // not a whole number of blocks of any size the client reads
    ASSERT_TRUE(Publish({"part-1.3.2.tgz", bytes, ""}, {"full-1.3.2.tgz", "full", ""}));
    UpdateManifest manifest;
    ASSERT_TRUE(CheckForUpdate(manifest));
    EXPECT_EQ(manifest.Version, "1.3.2.0");
    EXPECT_EQ(manifest.desc, "新版本说明");
    EXPECT_EQ(manifest.partial.url, m_service->UpdateUrl() + "part-1.3.2.tgz");

    CUpdateDownload dl;
    std::vector<std::vector<std::string>> started;
    dl.SetProgram(Root() + "program/", Root() + "program/tzterm");
    dl.SetStarter([&](const std::string& program, const std::vector<std::string>& args) {
        started.push_back(args);
        started.back().insert(started.back().begin(), program);
        return true;
    });
    // A file planted under the updater's name is replaced by the program folder's copy.
    WriteFile(WorkDir() + "tzupgrade", "planted");
    Result r;
    Download(dl, r);
    EXPECT_EQ(r.outcome, CUpdateDownload::Outcome::Verified);
    EXPECT_EQ(tzbase::WideToUtf8(r.path), WorkDir() + "part-1.3.2.tgz");
    EXPECT_EQ(ReadFile(WorkDir() + "part-1.3.2.tgz"), bytes);
    ASSERT_FALSE(r.progress.empty());
    for (const auto& p : r.progress) EXPECT_TRUE(p.second >= 0 && p.second <= 100);
    EXPECT_EQ(r.progress.back(), std::make_pair(0, 100));

    ASSERT_TRUE(dl.StartUpdater());
    ASSERT_EQ(started.size(), 1u);
    std::string updater = WorkDir() + "tzupgrade";
    EXPECT_EQ(started[0], (std::vector<std::string>{updater, Root() + "program/tzterm"}));
    EXPECT_EQ(ReadFile(updater), "#!/bin/sh\n");
}

TEST_F(UpdateRoadTest, OutcomesOfTransfersAndDigests) {
    struct Case {
        const char* name;
        SimUpdateFiles::Package partial, complete;
        bool removePartialFile;
        CUpdateDownload::Outcome outcome;
        const char* verified;  // file name, or empty
    } cases[] = {
        {"partial 404, complete verifies",
         {"p.tgz", "P", ""},
         {"c.tgz", "C", ""},
         true,
         CUpdateDownload::Outcome::Verified,
         "c.tgz"},
        {"digest in lower case verifies",
         {"p.tgz", "P", ""},
         {"", "", ""},
         false,
         CUpdateDownload::Outcome::Verified,
         "p.tgz"},
        {"wrong digest on both",
         {"p.tgz", "P", std::string(128, 'A')},
         {"c.tgz", "C", std::string(128, 'B')},
         false,
         CUpdateDownload::Outcome::Failed,
         ""},
        {"both addresses fail",
         {"p.tgz", "P", ""},
         {"c.tgz", "C", ""},
         true,
         CUpdateDownload::Outcome::Failed,
         ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(WorkDir());
        std::string lower = SimUpdateFiles::Sha512Hex(c.partial.bytes);
        for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));
        if (std::string(c.name).find("lower") != std::string::npos) c.partial.digest = lower;
        ASSERT_TRUE(Publish(c.partial, c.complete));
        if (c.removePartialFile) std::filesystem::remove(Root() + "server/p.tgz");
        if (std::string(c.name) == "both addresses fail")
            std::filesystem::remove(Root() + "server/c.tgz");
        UpdateManifest manifest;
        ASSERT_TRUE(CheckForUpdate(manifest));
        CUpdateDownload dl;
        dl.SetProgram(Root() + "program/", Root() + "program/tzterm");
        dl.SetStarter([](const std::string&, const std::vector<std::string>&) { return true; });
        Result r;
        Download(dl, r);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(tzbase::WideToUtf8(r.path), *c.verified ? WorkDir() + c.verified : "");
        // Nothing is handed over without a package that verified.
        EXPECT_EQ(dl.StartUpdater(), *c.verified != 0);
    }
}

TEST_F(UpdateRoadTest, NoAddressOrNoManifestAnswersNo) {
    UpdateManifest manifest;
    EXPECT_FALSE(CheckForUpdate(manifest)) << "nothing published: 404";
    ASSERT_TRUE(Publish({"p.tgz", "P", ""}, {"", "", ""}));
    TzGlobal::GetInstance()->Set("UpdateUrl", "", false);
    uint64_t before = m_service->Requests();
    EXPECT_FALSE(CheckForUpdate(manifest));
    EXPECT_EQ(m_service->Requests(), before) << "no request without an address";
}

TEST_F(UpdateRoadTest, AnEarlierVerifiedPackageEndsAFailedTransferSilently) {
    ASSERT_TRUE(Publish({"p.tgz", "P", ""}, {"c.tgz", "C", ""}));
    UpdateManifest manifest;
    ASSERT_TRUE(CheckForUpdate(manifest));
    CUpdateDownload dl;
    Result first;
    Download(dl, first);
    ASSERT_EQ(first.outcome, CUpdateDownload::Outcome::Verified);
    // The server loses both packages; the one already downloaded still verifies.
    std::filesystem::remove(Root() + "server/p.tgz");
    std::filesystem::remove(Root() + "server/c.tgz");
    Result second;
    Download(dl, second);
    EXPECT_EQ(second.outcome, CUpdateDownload::Outcome::Silent);
    EXPECT_EQ(tzbase::WideToUtf8(second.path), WorkDir() + "p.tgz");
}

TEST_F(UpdateRoadTest, TheRealUpdaterReplacesTheProgramOnceTheTerminalHasEnded) {
    // A program folder of the test's own: the real updater, the stand-in terminal and a file the
    // package changes.
    std::string program = Root() + "app/";
    std::filesystem::create_directories(program);
    std::filesystem::copy_file(TZUPGRADE_PATH, program + "tzupgrade");
    std::filesystem::copy_file(TZTERM_STANDIN_PATH, program + "tzterm");
    WriteFile(program + "data.txt", "old");
    WriteFile(Root() + "src/data.txt", "new");
    WriteFile(Root() + "src/sub/added.txt", "added");
    ASSERT_EQ(tztesting::RunProgram({"tar", "-czf", Root() + "full.tgz", "data.txt", "sub"},
                                    Root() + "src"),
              0);
    ASSERT_TRUE(Publish({"", "", ""}, {"full-1.3.2.tgz", ReadFile(Root() + "full.tgz"), ""}));

    // The terminal runs until the test lets it end.
    tztesting::HeldProgram terminal;
    ASSERT_TRUE(terminal.Start(program + "tzterm", "hold"));

    UpdateManifest manifest;
    ASSERT_TRUE(CheckForUpdate(manifest));
    CUpdateDownload dl;
    dl.SetProgram(program, program + "tzterm");
    Result r;
    Download(dl, r);
    ASSERT_EQ(r.outcome, CUpdateDownload::Outcome::Verified);
    // The updater has checked the package again and taken over; it waits for the terminal.
    bool handedOver = dl.StartUpdater();
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(ReadFile(program + "data.txt"), "old");

    ASSERT_TRUE(terminal.Release());
    ASSERT_TRUE(handedOver);
    ASSERT_TRUE(tztesting::Eventually([&] { return std::filesystem::exists(Root() + "mark"); },
                                      std::chrono::seconds(20)));
    // The terminal started again from the new folder.
    EXPECT_EQ(ReadFile(Root() + "mark"), "restarted new\n");
    EXPECT_EQ(ReadFile(program + "sub/added.txt"), "added");
    EXPECT_TRUE(std::filesystem::exists(program + "tzupgrade"));
    for (const auto& e : std::filesystem::directory_iterator(Root()))
        EXPECT_EQ(e.path().filename().string().find("app."), std::string::npos) << e.path();
}

TEST_F(UpdateRoadTest, AnUpdaterThatRefusesThePackageKeepsTheTerminal) {
    std::string program = Root() + "app/";
    std::filesystem::create_directories(program);
    std::filesystem::copy_file(TZUPGRADE_PATH, program + "tzupgrade");
    WriteFile(program + "tzterm", "#!/bin/sh\n");
    ASSERT_TRUE(Publish({"", "", ""}, {"full-1.3.2.tgz", "package", ""}));
    UpdateManifest manifest;
    ASSERT_TRUE(CheckForUpdate(manifest));
    CUpdateDownload dl;
    dl.SetProgram(program, program + "tzterm");
    Result r;
    Download(dl, r);
    ASSERT_EQ(r.outcome, CUpdateDownload::Outcome::Verified);
    // The package changes after the terminal's check: the updater's own check refuses it, says
    // nothing and ends, and the terminal is told not to end.
    WriteFile(WorkDir() + "full-1.3.2.tgz", "changed");
    EXPECT_FALSE(dl.StartUpdater());
}

// The download dialog goes while the updater it handed over to still runs: the updater goes on,
// and nothing of the dialog's stays behind waiting for it.
TEST_F(UpdateRoadTest, AnUpdaterStillRunningOutlivesItsStarterAndNothingWaitsForIt) {
    ASSERT_TRUE(Publish({"", "", ""}, {"full-1.3.2.tgz", "package", ""}));
    const std::string hold = Root() + "hold", pidFile = Root() + "updater.pid";
    ASSERT_EQ(mkfifo(hold.c_str(), 0600), 0);
    WriteFile(Root() + "program/tzupgrade",
              "#!/bin/sh\necho $$ > '" + pidFile + "'\necho ready\nread line < '" + hold + "'\n");
    UpdateManifest manifest;
    ASSERT_TRUE(CheckForUpdate(manifest));
    pid_t updater = -1;
    {
        CUpdateDownload dl;
        dl.SetProgram(Root() + "program/", Root() + "program/tzterm");
        Result r;
        Download(dl, r);
        ASSERT_EQ(r.outcome, CUpdateDownload::Outcome::Verified);
        ASSERT_TRUE(dl.StartUpdater());
        updater = std::stoi(ReadFile(pidFile));
    }
    ASSERT_EQ(kill(updater, 0), 0) << "the updater was ended with its starter";
    // Lets the updater end; only its parent reaps it, here the test.
    ::close(::open(hold.c_str(), O_WRONLY | O_CLOEXEC));
    EXPECT_EQ(waitpid(updater, nullptr, 0), updater) << "a worker of the starter waited for it";
}
