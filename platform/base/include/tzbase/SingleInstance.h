// One running instance per user and name.
//
// The primary holds an flock on "<folder>/<name>.lock" (the kernel drops it when the process ends,
// so a lock file left by a crash never blocks a start) and listens on the local socket
// "<folder>/<name>.sock". The folder is $XDG_RUNTIME_DIR, else /tmp/tz-<uid> (created 0700 and
// refused unless owned by the user). Characters of the name other than letters, digits, '.', '-'
// and '_' are replaced by '_'.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tzbase {

class SingleInstance {
public:
    // folder: where the lock and the socket live; empty for the default above.
    explicit SingleInstance(std::string folder = std::string());
    // Gives up the primary role (closes the socket, drops the lock).
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this object became (or already is) the primary for name; false while another
    // primary of the same user lives.
    bool TryBecomePrimary(const std::string& name);
    bool IsPrimary() const;

    // Called in the primary when a later instance asks it to come to the front. It runs on the
    // listener thread, not the UI thread: post to the UI thread from it. Set it before or after
    // TryBecomePrimary.
    void SetActivateCallback(std::function<void()> callback);

    // In a secondary: tells the primary of the name last tried to come to the front. False when
    // no primary answers.
    bool ActivatePrimary();

    // The folder in use.
    const std::string& Folder() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tzbase
