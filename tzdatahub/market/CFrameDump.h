// Writes "errorData.txt", the last two frames of a damaged market-data stream, into the user's
// private temporary product folder.
#pragma once

#include <string>

class CFrameDump {
public:
    // The folder: $TMPDIR (or /tmp) + "/Varesto-<uid>/", created with mode 0700 when missing. Empty
    // when it cannot be made or is not a private folder of this user.
    static std::string PrivateFolder();
    // Overwrites <folder>/errorData.txt (mode 0600, never through a link) with both frames as hex.
    // An empty folder means PrivateFolder(). Returns the path written, empty on failure.
    static std::string Write(const std::string& folder, const std::string& previous,
                             const std::string& damaged, const std::string& reason);
};
