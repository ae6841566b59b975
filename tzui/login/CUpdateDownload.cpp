/*
 * Fetches an update package on a worker thread, checks it against the manifest and later starts
 * the updater from the work folder. The worker tries the partial package, then the complete one if
 * that transfer fails, and judges the outcome by the files whose digest matches, not by the
 * transfer alone. Callbacks run under m_callbackLock after a look at m_cancel, which is how Cancel
 * can promise silence. StartUpdater is a separate later step that verifies again, copies the
 * updater files and waits for the new process to report ready.
 */
#include "CUpdateDownload.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <filesystem>

#include <tzbase/CodePage.h>
#include <tzbase/Files.h>
#include <tzbase/Process.h>
#include <tznet/CHttpClient.h>

#include "Sha512Context.h"
#include "UpdateCheck.h"
#include "UserHttp.h"

namespace fs = std::filesystem;

namespace {

// A kind other than 1 or 2 gets an empty package; it is static so that the returned reference
// stays valid.
const UpdatePackage& PackageOf(const UpdateManifest& m, int kind) {
    static const UpdatePackage kNone;
    return kind == 1 ? m.partial : kind == 2 ? m.complete : kNone;
}

std::string Native(const std::wstring& path) {
    return ::TzNormalizePath(tzbase::WideToUtf8(path));
}

// How long the updater may take to check the package again before it says it has taken over.
constexpr int kReadyTimeoutMs = 60000;

// Reads the child's output until the line "ready" (true), its end or the time-out (false).
bool ReadReady(int fd, int timeoutMs) {
    // Output is collected across reads because the word may arrive in pieces, such as "rea" and
    // then "dy\n".
    std::string seen;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The time left is worked out anew in each round, so interrupted calls and partial output
        // do not extend the deadline. The steady clock ignores changes to the system time.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        until - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int n = ::poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        char buffer[64];
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the child closed its output, usually by ending, before it was ready.
        if (got <= 0) return false;
        seen.append(buffer, static_cast<size_t>(got));
        if (seen.find("ready\n") != std::string::npos) return true;
        // Bounds the memory a talkative child can use up; the word is looked for first.
        if (seen.size() > 4096) return false;
    }
}

bool IsSha512Name(const std::string& name) {
    std::string lower;
    for (char c : name)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // "SHA512" is accepted in any case, but "sha-512" is not.
    return lower == "sha512";
}

}  // namespace

CUpdateDownload::CUpdateDownload()
    : m_programDir(tzbase::GetModuleDirectory()), m_programPath(tzbase::GetModulePath()) {
    m_start = [this](const std::string& program, const std::vector<std::string>& args) {
        // Reaping comes first because a successful hand-over overwrites m_updater, and the pid of
        // an ended updater would be lost.
        ReapUpdater();
        return HandOver(program, args, m_updater);
    };
}

CUpdateDownload::~CUpdateDownload() {
    // The worker uses this object's members, so it has to end before they are destroyed.
    Cancel();
    ReapUpdater();
}

void CUpdateDownload::ReapUpdater() {
    if (m_updater > 0 && !tzbase::IsProcessRunning(m_updater)) m_updater = -1;
}

void CUpdateDownload::SetProgram(const std::string& programDir, const std::string& programPath) {
    m_programDir = programDir;
    m_programPath = programPath;
}

bool CUpdateDownload::StartDownload(ProgressFn progress, FinishedFn finished) {
    if (m_running.load()) return false;
    // A worker that has finished stays joinable, and assigning a new thread over it would
    // terminate the program.
    if (m_worker.joinable()) m_worker.join();
    m_cancel = false;
    // Set before the thread exists; set afterwards, it could overwrite the false of a worker that
    // finished quickly and block later downloads.
    m_running = true;
    m_worker = std::thread(&CUpdateDownload::DownloadThreadProc, this, std::move(progress),
                           std::move(finished));
    return true;
}

void CUpdateDownload::Cancel() {
    {
        // Taking the lock waits for a callback in progress, and later ones see the flag. It is
        // released before the join, since the worker takes the same lock on its way out.
        std::lock_guard<std::mutex> lock(m_callbackLock);
        m_cancel = true;
    }
    // The transfer watches the flag, so the worker ends soon.
    if (m_worker.joinable()) m_worker.join();
    m_running = false;
}

bool CUpdateDownload::Transfer(int kind, const ProgressFn& progress) {
    UpdateManifest manifest;
    std::wstring manifestPath = GetUpdateManifestPath();
    if (manifestPath.empty() || !ReadUpdateManifest(manifestPath, manifest)) return false;
    std::wstring url = tzbase::Utf8ToWide(PackageOf(manifest, kind).url);
    std::wstring name = PackageFileName(url);
    if (name.empty() || !IsSecureOrLoopbackUrl(tzbase::WideToUtf8(url))) return false;
    // The name is appended directly, so the work folder's path has to end in a separator.
    std::wstring target = GetUpdateWorkDir() + name;

    tznet::HttpOptions options = UpdateDownloadOptions();
    options.cancel = &m_cancel;
    options.progress = [&](int64_t received, int64_t total) {
        // Without a known total there is no percentage to report, and the test also avoids a
        // division by zero.
        if (total > 0 && !m_cancel.load()) {
            // 150 of 200 bytes gives 75; a transfer that exceeds its announced total is capped at
            // 100 below.
            int64_t percent = received * 100 / total;
            std::lock_guard<std::mutex> lock(m_callbackLock);
            // Asked again under the lock, because Cancel may have set the flag since the first
            // test.
            if (!m_cancel.load() && progress)
                progress(kind, static_cast<int>(percent > 100 ? 100 : percent));
        }
        return !m_cancel.load();
    };
    tznet::CHttpClient client(std::string("test"));
    tznet::HttpResponse r = client.DownloadToFile(tzbase::WideToUtf8(url), Native(target), options);
    // A completed answer with another status, such as a 404 page, counts as a failed transfer, so
    // the complete package is tried after the partial one.
    return r.completed && r.status == 200;
}

void CUpdateDownload::DownloadThreadProc(ProgressFn progress, FinishedFn finished) {
    Outcome outcome = Outcome::Failed;
    std::wstring path;
    bool transferred = false;
    for (int kind = 1; kind <= 2 && !m_cancel.load(); ++kind) {
        if (kind == 2) {
            std::lock_guard<std::mutex> lock(m_callbackLock);
            if (!m_cancel.load() && progress) progress(2, 0);
        }
        transferred = Transfer(kind, progress);
        if (transferred) break;
    }
    if (transferred) {
        std::lock_guard<std::mutex> lock(m_callbackLock);
        if (!m_cancel.load() && progress) progress(0, 100);
    }
    // Both packages are checked whatever the transfers did. If both transfers failed but an
    // earlier complete file still matches, the outcome is Silent; a transferred file that does not
    // match, with no other match, gives Failed.
    path = VerifyPackage(1);
    if (path.empty()) path = VerifyPackage(2);
    if (!path.empty()) outcome = transferred ? Outcome::Verified : Outcome::Silent;
    std::lock_guard<std::mutex> lock(m_callbackLock);
    // Not running once the outcome is known, so the window may start the next download at once
    // (StartDownload then waits for this thread to end).
    m_running = false;
    if (!m_cancel.load() && finished) finished(outcome, path);
}

std::wstring CUpdateDownload::VerifyPackage(int kind) {
    UpdateManifest manifest;
    std::wstring manifestPath = GetUpdateManifestPath();
    // The manifest is read afresh on each call, so the digest is the one on disk now, not the one
    // the download started with.
    if (manifestPath.empty() || !ReadUpdateManifest(manifestPath, manifest)) return std::wstring();
    const UpdatePackage& package = PackageOf(manifest, kind);
    std::wstring name = PackageFileName(tzbase::Utf8ToWide(package.url));
    if (name.empty() || !IsSha512Name(package.hashfunc)) return std::wstring();
    std::wstring path = GetUpdateWorkDir() + name;
    std::string digest = Sha512Context::OfFile(Native(path));
    if (!Sha512Context::SameDigest(digest, package.hashvalue)) return std::wstring();
    return path;
}

bool CUpdateDownload::CopyUpdaterFiles(const std::wstring& workDir) {
    std::error_code ec;
    bool ok = true;
    for (const std::wstring& entry : UpdaterFileList()) {
        std::string rel = ::TzNormalizePath(tzbase::WideToUtf8(entry));
        fs::path from = fs::path(m_programDir) / rel;
        // The relative path is kept, so an entry in a subfolder lands in the same subfolder of the
        // work folder.
        fs::path to = fs::path(Native(workDir)) / rel;
        fs::create_directories(to.parent_path(), ec);
        // Whatever lies in the work folder under that name is replaced: only the program
        // folder's copy may run.
        if (fs::is_directory(from, ec))
            fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                     ec);
        else
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        // One failure makes the whole result false, but the remaining entries are still copied.
        if (ec) ok = false;
    }
    return ok;
}

bool CUpdateDownload::StartUpdater() {
    // Checked again here because the files may have changed since the download ended; one matching
    // package of either kind is enough.
    if (VerifyPackage(1).empty() && VerifyPackage(2).empty()) return false;
    std::wstring work = GetUpdateWorkDir();
    if (work.empty() || !CopyUpdaterFiles(work)) return false;
    // The copy in the work folder is the one that runs; the mode 0700 below lets its owner alone
    // read, write and execute it.
    std::string updater = Native(work) + "tzupgrade";
    ::chmod(updater.c_str(), 0700);
    // The updater is told the program alone: StartProcess gives it its own name first.
    return m_start && m_start(updater, {m_programPath});
}

bool CUpdateDownload::HandOver(const std::string& program, const std::vector<std::string>& args,
                               pid_t& started) {
    int output = -1;
    pid_t pid = tzbase::StartProcessReadingOutput(program, args, std::string(), output);
    if (pid <= 0) return false;
    // Blocks the calling thread for up to 60 seconds.
    const bool ready = ReadReady(output, kReadyTimeoutMs);
    ::close(output);
    if (!ready) {
        tzbase::EndProcess(pid);
        return false;
    }
    // Set on success alone, so a failed hand-over leaves the caller's earlier pid as it was.
    started = pid;
    return true;
}
