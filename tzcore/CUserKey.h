#pragma once

#include <string>

// The key this user's saved secrets are enciphered with: 16 random bytes made at first use and
// kept as 32 hexadecimal digits in "secret.key" of the user's configuration folder
// ($XDG_CONFIG_HOME/tzterm/, else ~/.config/tzterm/), a folder (0700) and file (0600) for the
// user alone. While TzCfg's base folder is pointed elsewhere (tests), the key lives in that
// folder's "userkey/" instead, so no test touches the user's own key. The key is read once and
// kept for the run (per folder); it is never logged. It is written whole (a synced copy linked
// into place), so a kill leaves the whole key or none; a key file that holds no key (empty, cut)
// is said in the log, set aside as "secret.key.damaged-<time>" and replaced.
class CUserKey {
public:
    // Copies the key into key; false when it can be neither read nor made (nothing secret is
    // then written).
    static bool Get(unsigned char key[16]);
    // The folder, with a trailing '/'.
    static std::string Folder();
    // Points the key at another folder (tests) and forgets the key read so far; empty restores
    // the user's folder.
    static void SetFolder(const std::string& folder);
    // The user's own configuration folder, wherever TzCfg's base folder points: the folder the
    // terminal keeps its key in (tools that write a terminal's settings use it too).
    static std::string UserConfigFolder();
};
