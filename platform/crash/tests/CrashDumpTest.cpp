/*
 * Starts a child program that crashes on purpose and then checks from outside what the crash left
 * behind: how the child ended, the dump, the log record and the started reporter. CrashRun makes
 * fresh folders, and Run starts the child with them and waits for its end; only then do the tests
 * read the dump folder, the log and the reporter's marker file. The last test needs no crash and
 * calls CrashDumpFolder in the test process itself.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <tzbase/Windows.h>
#include <tzcrash/CrashDump.h>

#include "../../base/tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::string data;
    tzbase::ReadFileBytes(path, data);
    return data;
}

// Joins byte pairs with the low byte first: 0x0A, 0x4E becomes 0x4E0A. Surrogate pairs stay two
// elements, and an odd last byte is dropped, so a test that cares about it checks the length
// itself.
std::wstring FromUtf16Le(const std::string& bytes) {
    std::wstring out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned unit = static_cast<unsigned char>(bytes[i]) |
                        static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out.push_back(static_cast<wchar_t>(unit));
    }
    return out;
}

// In the replacement, $& stands for the matched character, so "v1.3" becomes "v1\.3" and a path
// can be put into a pattern as plain text.
std::string EscapeRegex(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// lstat looks at the name itself, so a symbolic link does not show the mode of its target. The
// result is -1 when nothing can be read there.
int Mode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// A crash of tzcrash_testchild in folders of its own, below a name with "上" (U+4E0A, whose
// UTF-16 form holds a line-feed byte).
class CrashRun {
public:
    CrashRun() {
        m_root = m_folder.File("崩溃上");
        m_temp = m_root + "/temp/";
        m_program = m_root + "/program/";
        m_cwd = m_root + "/cwd";
        for (const auto& f : {m_temp, m_program, m_cwd}) fs::create_directories(f);
        // The stand-in reporter records its arguments and its folder.
        std::string reporter = m_program + tzcrash::kReporterName;
        // The script writes ran.tmp and then renames it, so a test that sees "ran" sees it whole.
        // Both names are relative, so the place where "ran" turns up also shows the folder the
        // reporter was started in.
        std::ofstream(reporter) << "#!/bin/sh\n{ echo \"args=$#\"; pwd; } > ran.tmp && mv ran.tmp "
                                   "ran\n";
        fs::permissions(reporter, fs::perms::owner_all);
    }

    // Runs the child to its end; the signal that ended it (0 when it exited).
    int Run(const std::string& mode, const std::string& isLog) {
        std::string child = tzbase::GetModuleDirectory() + "tzcrash_testchild";
        m_pid = tzbase::StartProcess(child, {mode, m_temp, m_program, m_cwd, isLog}, "");
        if (m_pid <= 0) return -1;
        int status = 0;
        if (::waitpid(m_pid, &status, 0) != m_pid) return -1;
        // A normal exit means that the planned crash did not happen, and the code tells why: 3, 4
        // and 6 come from the child's own checks, 5 from reaching its end, 41 to 43 from the
        // foreign handlers. After a signal it is -1.
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    std::vector<std::string> Dumps() const {
        std::vector<std::string> names;
        std::error_code ec;
        // With ec, a missing folder gives an empty list instead of an exception.
        for (const auto& e : fs::directory_iterator(DumpFolder(), ec))
            names.push_back(e.path().filename().string());
        return names;
    }

    std::string DumpFolder() const { return m_temp + tzcrash::kDumpFolderName; }
    std::string Temp() const { return m_temp; }
    std::string Program() const { return m_program; }
    std::string Log() const { return m_cwd + "/" + tzcrash::kCrashLogName; }
    pid_t Pid() const { return m_pid; }
    int ExitCode() const { return m_exitCode; }

private:
    tztest::TempFolder m_folder;
    std::string m_root, m_temp, m_program, m_cwd;
    pid_t m_pid = -1;
    int m_exitCode = -1;
};

TEST(CrashDump, FaultsWriteTheDumpTheRecordAndStartTheReporter) {
    struct Case {
        const char* mode;
        const char* isLog;
        int signal;
        const char* dumpLine;  // a line the dump must hold
        bool record;
    } cases[] = {
        {"null", "", SIGSEGV, "address: 0x0000000000000000", true},
        {"abort", "0", SIGABRT, "exception: 0xc0000409", true},
        {"throw", "1", SIGABRT, "reason: std::terminate: uncaught std::runtime_error: boom", false},
        // Other code replaced the filter, the SIGSEGV handler and the terminate handler.
        {"replaced", "", SIGSEGV, "signal: 11 SIGSEGV", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CrashRun run;
        ASSERT_EQ(run.Run(c.mode, c.isLog), c.signal) << "exit code " << run.ExitCode();

        // The dump: "v1.3-YYYYMMDD-hhmmss-<pid>-<tid>.dmp", the main thread's id being the pid.
        auto dumps = run.Dumps();
        ASSERT_EQ(dumps.size(), 1u);
        const std::string& name = dumps[0];
        std::string pid = std::to_string(run.Pid());
        EXPECT_TRUE(std::regex_match(
            name, std::regex("v1\\.3-\\d{8}-\\d{6}-" + pid + "-" + pid + "\\.dmp")))
            << name;
        std::string path = run.DumpFolder() + "/" + name;
        EXPECT_EQ(Mode(run.DumpFolder()), 0700);
        EXPECT_EQ(Mode(path), 0600);
        std::string dump = Read(path);
        EXPECT_EQ(dump.rfind("TZCRASHDUMP 1\n", 0), 0u);
        EXPECT_NE(dump.find("\nsignal: " + std::to_string(c.signal) + " "), std::string::npos);
        EXPECT_NE(dump.find(std::string("\n") + c.dumpLine + "\n"), std::string::npos) << dump;
        EXPECT_NE(dump.find("\nregisters:\n"), std::string::npos);
        // Both threads, each with frames.
        EXPECT_TRUE(std::regex_search(
            dump, std::regex("\nthread " + pid + " \"tzcrash_testchi\" \\(faulting\\):\n[^ ]")));
        // "helper" is the name the child gives its second thread. The main thread's name above is
        // cut because Linux keeps 15 characters: tzcrash_testchild becomes tzcrash_testchi. The
        // last part of both patterns asks for at least one frame line under the heading.
        EXPECT_TRUE(std::regex_search(dump, std::regex("\nthread \\d+ \"helper\":\n[^ ]"))) << dump;
        EXPECT_NE(dump.find("\nmaps:\n"), std::string::npos);
        EXPECT_NE(dump.find("tzcrash_testchild\n"), std::string::npos);  // a line of the maps
        EXPECT_EQ(dump.substr(dump.size() - 5), "\nend\n");

        // The record: UTF-16LE, whole (no byte of a code unit turned into a line end).
        std::string log = Read(run.Log());
        if (c.record) {
            ASSERT_FALSE(log.empty());
            // A writer that turned the 0x0A of U+4E0A into 0x0D 0x0A would add one byte and make
            // the length odd.
            EXPECT_EQ(log.size() % 2, 0u);
            EXPECT_NE(log.find(std::string("\x0A\x4E", 2)), std::string::npos);
            std::wstring expected =
                LR"(\[\d{4}/\d{1,2}/\d{1,2} \d{1,2}:\d{1,2}:\d{1,2}\]   \[FileName: )" +
                tzbase::Utf8ToWide(EscapeRegex(run.Temp() + "Varesto//" + name)) +
                LR"(\]   \[MINIDUMP_TYPE: 4468\]   \[MiniDumpSuccessful: 1\]   )" + L"\r\n";
            // regex_match has to cover the whole text, so a second record or stray bytes would
            // fail here too.
            EXPECT_TRUE(std::regex_match(FromUtf16Le(log), std::wregex(expected)));
        } else {
            EXPECT_FALSE(PathFileExistsA(run.Log().c_str()));
        }

        // The reporter, without arguments, in the program's folder.
        std::string marker = run.Program() + "ran";
        // The reporter is a process of its own and may still be at work after the child has ended,
        // so the marker is waited for.
        ASSERT_TRUE(tztest::Eventually([&] { return PathFileExistsA(marker.c_str()); }));
        EXPECT_EQ(Read(marker),
                  "args=0\n" + run.Program().substr(0, run.Program().size() - 1) + "\n");
    }
}

// A plain file takes the place of the folder, so the dump cannot be written. The child must still
// end with SIGSEGV, log the failure as 0, leave that file as it was and start the reporter.
TEST(CrashDump, AFolderThatIsNotOursGetsNoDumpButTheRecordAndTheReporterFollow) {
    CrashRun run;
    // Something else holds the folder's name.
    std::ofstream(run.DumpFolder()) << "not a folder";
    ASSERT_EQ(run.Run("null", ""), SIGSEGV);
    std::wstring log = FromUtf16Le(Read(run.Log()));
    EXPECT_NE(log.find(L"]   [MiniDumpSuccessful: 0]   \r\n"), std::wstring::npos);
    EXPECT_EQ(Read(run.DumpFolder()), "not a folder");
    std::string marker = run.Program() + "ran";
    EXPECT_TRUE(tztest::Eventually([&] { return PathFileExistsA(marker.c_str()); }));
}

TEST(CrashDump, TheDumpFolderIsPrivate) {
    tztest::TempFolder dir;
    std::string temp = dir.Path() + "/";
    std::string folder = temp + tzcrash::kDumpFolderName;
    struct Case {
        const char* what;
        std::function<void()> make;
        bool usable;
    } cases[] = {
        {"missing", [] {}, true},
        {"open to others",
         [&] {
             // The mode given at creation is cut by the umask, so chmod has to set 0777
             // afterwards.
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0777);
         },
         true},
        {"a link to a folder", [&] { fs::create_directory_symlink(dir.Path(), folder); }, false},
        {"a file", [&] { std::ofstream(folder) << "x"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // The cases share one path, so each starts by clearing what the last one made. remove_all
        // removes a link itself and not the folder it points to.
        fs::remove_all(folder, ec);
        c.make();
        std::string error;
        std::string got = tzcrash::CrashDumpFolder(temp, &error);
        if (c.usable) {
            EXPECT_EQ(got, folder);
            EXPECT_EQ(Mode(folder), 0700);
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_EQ(got, "");
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
