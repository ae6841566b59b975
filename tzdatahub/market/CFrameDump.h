// Writes "errorData.txt", the last two frames of a damaged market-data stream, into the user's
// private temporary product folder.
#pragma once

#include <string>

class CFrameDump {
public:
    // The folder: the temporary folder ($TMPDIR, else /tmp) + "Varesto-<uid>/", created with mode
    // 0700 when missing. Empty when it cannot be made, is a link, or is not this user's.
    static std::string PrivateFolder();
    // Overwrites <folder>/errorData.txt (mode 0600, never through a link, neither the folder nor
    // the file) with both frames as hex. An empty folder means PrivateFolder(). Returns the path
    // written, empty on failure.
    static std::string Write(const std::string& folder, const std::string& previous,
                             const std::string& damaged, const std::string& reason);
};
