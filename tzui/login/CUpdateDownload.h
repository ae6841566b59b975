// The work behind the update download dialog: on a worker thread it downloads the partial
// package, then the complete one when that transfer fails, verifies the SHA-512 digest the
// manifest gives, and reports progress and the outcome through callbacks; StartUpdater hands a
// verified package to the updater.
//
// Threads: StartDownload, Cancel, StartUpdater and the destructor belong to one thread (the UI
// thread). The callbacks run on the worker thread and must only post to the window; they are not
// called after Cancel or the destructor has returned. The install offer comes only with a
// package that verified.
// Ownership: the object owns its worker (joined by Cancel and the destructor) and the updater it
// started, which it reaps once it has ended (at the next hand-over or at the destructor) but
// never waits for: the updater outlives the program.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "UpdateManifest.h"

class CUpdateDownload {
public:
    enum class Outcome {
        Verified,  // a package verified: the install offer
        Failed,    // nothing verified: "更新包下载失败！"
        Silent,    // the complete transfer failed but a package already there verifies
    };
    // Percent 0..100 of the package of a kind (1 partial, 2 complete); kind 0 with 100 when a
    // transfer has completed.
    using ProgressFn = std::function<void(int kind, int percent)>;
    using FinishedFn = std::function<void(Outcome outcome, const std::wstring& packagePath)>;
    // Starts the updater (program) with its arguments (after its own name); true once it has
    // taken over, so that the program may end.
    using StartFn =
        std::function<bool(const std::string& program, const std::vector<std::string>& args)>;

    CUpdateDownload();
    ~CUpdateDownload();
    CUpdateDownload(const CUpdateDownload&) = delete;
    CUpdateDownload& operator=(const CUpdateDownload&) = delete;

    // False while a download runs (at most one at a time).
    bool StartDownload(ProgressFn progress, FinishedFn finished);
    // Stops a running download; no callback follows.
    void Cancel();
    bool IsRunning() const { return m_running.load(); }

    // The local path of the package of kind 1 or 2 when its file matches the manifest's
    // "sha512" digest, else empty.
    static std::wstring VerifyPackage(int kind);
    // The message of a failed download.
    static const wchar_t* FailureText() { return L"更新包下载失败！"; }

    // Where the updater comes from and what it is told to restart (defaults: the running
    // program's folder and path, and HandOver).
    void SetProgram(const std::string& programDir, const std::string& programPath);
    void SetStarter(StartFn start) { m_start = std::move(start); }
    // Copies the updater into the work folder and starts it with the program's path; only
    // after a package verified. False when nothing verified or the updater did not take over.
    // The default starter is HandOver.
    bool StartUpdater();

    // Starts the updater and waits (60 s at most) for it to write "ready" on its output, which it
    // does once it has verified the package again; true with its pid in started. One that ends
    // or stays silent is ended and gives false.
    static bool HandOver(const std::string& program, const std::vector<std::string>& args,
                         pid_t& started);

private:
    void DownloadThreadProc(ProgressFn progress, FinishedFn finished);
    // Transfers the package of a kind into the work folder.
    bool Transfer(int kind, const ProgressFn& progress);
    bool CopyUpdaterFiles(const std::wstring& workDir);
    // Reaps the updater started last once it has ended.
    void ReapUpdater();

    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
    // Held while a callback runs; Cancel takes it so that none comes after it returns.
    std::mutex m_callbackLock;

    std::string m_programDir;
    std::string m_programPath;
    StartFn m_start;
    pid_t m_updater = -1;  // the updater the default starter handed over to, -1 when none
};
