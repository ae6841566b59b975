/*
 * Lets one process per user and name be the primary, and lets later ones ask it to come forward.
 * The primary is whoever holds an flock on a lock file; it then listens on a Unix socket beside
 * that file, on its own thread. A process that fails to get the lock connects to the socket, sends
 * a fixed request and waits for the answer. TryBecomePrimary must come before ActivatePrimary,
 * because it sets the name that both paths are built from. Stopping wakes the thread through a
 * pipe, joins it, and only then releases the files.
 */
#include <tzbase/SingleInstance.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace tzbase {

namespace {

const char kActivate[] = "activate\n";
const char kAnswer[] = "ok\n";

std::string DefaultFolder() {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return std::string(runtime);
    return "/tmp/tz-" + std::to_string(getuid());
}

// The folder must be ours and closed to others; the fallback folder is created so.
bool FolderUsable(const std::string& folder) {
    // The result is not needed: if the folder exists the call fails, and the checks below decide.
    // lstat does not follow links, so a symbolic link in the folder's place is refused. Of the
    // mode only write access for group and others matters: 0755 passes, 0775 does not.
    mkdir(folder.c_str(), 0700);
    struct stat st;
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 022) == 0;
}

// Makes a single file name out of any text: "my app/1" becomes "my_app_1", ".x" becomes "_.x" and
// an empty name "_". Different names can therefore map to the same lock.
std::string SafeName(const std::string& name) {
    std::string out;
    for (char c : name)
        out.push_back(isalnum((unsigned char)c) || c == '.' || c == '-' || c == '_' ? c : '_');
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    return out;
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // An equal length is refused too, since the terminating zero left by the memset needs a place.
    if (path.size() >= sizeof(address.sun_path)) return false;
    memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

bool WaitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

}  // namespace

struct SingleInstance::Impl {
    std::string folder;
    std::string name;
    int lockFd = -1;
    bool primary = false;
    int listenFd = -1;
    int stopPipe[2] = {-1, -1};
    std::thread listener;
    // Guards callback only, which the listener thread reads while other threads may replace it.
    std::mutex mutex;
    std::function<void()> callback;

    std::string Path(const char* suffix) const { return folder + "/" + name + suffix; }

    void Listen() {
        for (;;) {
            // The second entry is the stop pipe: without it the endless poll could not be ended
            // from another thread.
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            Serve(client);
            close(client);
        }
    }

    void Serve(int client) {
        // Only processes of the same user may ask.
        ucred peer;
        socklen_t length = sizeof(peer);
        if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != getuid())
            return;
        char buffer[32];
        size_t got = 0;
        // A stream may deliver the 9 bytes of the request in pieces, so reading goes on until they
        // are there. Each wait is limited to one second, so a silent client cannot hold the
        // listener for good.
        while (got < sizeof(kActivate) - 1 && WaitReadable(client, 1000)) {
            ssize_t n = read(client, buffer + got, sizeof(buffer) - got);
            if (n <= 0) break;
            got += (size_t)n;
        }
        if (got < sizeof(kActivate) - 1 || memcmp(buffer, kActivate, sizeof(kActivate) - 1) != 0)
            return;
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Copied so that the call runs without the lock; the callback may then set a new one.
            call = callback;
        }
        // Runs on the listener thread and before the answer is written, so the asking process
        // hears back only after the callback has returned.
        if (call) call();
        ssize_t ignored = write(client, kAnswer, sizeof(kAnswer) - 1);
        (void)ignored;
    }

    void StartListening() {
        sockaddr_un address;
        std::string socketPath = Path(".sock");
        if (!MakeAddress(socketPath, address)) return;
        // bind fails when the path exists. The lock is already held here, so the socket file
        // cannot belong to another running primary of this name.
        unlink(socketPath.c_str());  // left by a primary that crashed
        listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd < 0) return;
        if (bind(listenFd, (sockaddr*)&address, sizeof(address)) != 0 || listen(listenFd, 8) != 0 ||
            pipe2(stopPipe, O_CLOEXEC) != 0) {
            close(listenFd);
            listenFd = -1;
            return;
        }
        listener = std::thread([this] { Listen(); });
    }

    void Stop() {
        if (listener.joinable()) {
            // The byte wakes the poll in Listen. The descriptors are closed only after the join,
            // because the thread uses them until it ends.
            ssize_t ignored = write(stopPipe[1], "x", 1);
            (void)ignored;
            listener.join();
        }
        if (listenFd >= 0) {
            close(listenFd);
            unlink(Path(".sock").c_str());
            listenFd = -1;
        }
        for (int& fd : stopPipe)
            if (fd >= 0) close(fd), fd = -1;
        // Released last: once the lock is free another process may create its own socket at the
        // same path, which the unlink above would then remove.
        if (lockFd >= 0) close(lockFd), lockFd = -1;
        primary = false;
    }
};

SingleInstance::SingleInstance(std::string folder) : m_impl(new Impl) {
    m_impl->folder = folder.empty() ? DefaultFolder() : folder;
}

SingleInstance::~SingleInstance() {
    m_impl->Stop();
}

bool SingleInstance::TryBecomePrimary(const std::string& name) {
    std::string safe = SafeName(name);
    if (m_impl->primary) {
        if (safe == m_impl->name) return true;
        // One object holds one name at a time, so asking for another name gives up the first, even
        // if the new one turns out to be taken.
        m_impl->Stop();
    }
    m_impl->name = safe;
    if (!FolderUsable(m_impl->folder)) {
        // Without a private folder there is no safe lock: run, but alone in knowing it.
        m_impl->primary = true;
        return true;
    }
    int fd = open(m_impl->Path(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_impl->primary = true;
        return true;
    }
    // The kernel drops the lock when the holder ends, however it ends.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_impl->lockFd = fd;
    m_impl->primary = true;
    m_impl->StartListening();
    return true;
}

bool SingleInstance::IsPrimary() const {
    return m_impl->primary;
}

void SingleInstance::SetActivateCallback(std::function<void()> callback) {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->callback = std::move(callback);
}

// True only when the primary has answered, for which it gets up to 5 seconds. Without an earlier
// TryBecomePrimary the name is empty and the result is false.
bool SingleInstance::ActivatePrimary() {
    if (m_impl->name.empty()) return false;
    sockaddr_un address;
    if (!MakeAddress(m_impl->Path(".sock"), address)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, (sockaddr*)&address, sizeof(address)) == 0 &&
              write(fd, kActivate, sizeof(kActivate) - 1) == (ssize_t)(sizeof(kActivate) - 1);
    if (ok) {
        char answer[8];
        ok = WaitReadable(fd, 5000) && read(fd, answer, sizeof(answer)) > 0;
    }
    close(fd);
    return ok;
}

const std::string& SingleInstance::Folder() const {
    return m_impl->folder;
}

}  // namespace tzbase
