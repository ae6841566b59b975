// The update files of the local service: GET /update/<name> answers the file of that name from
// one folder (the manifest is asked for as /update/<client version>.<channel>). Publish writes a
// release there: the package files and a manifest naming them with their SHA-512 digests.
#pragma once

#include <mutex>
#include <string>

class SimUpdateFiles {
public:
    explicit SimUpdateFiles(std::string folder);

    // The body of GET /update/<name>; status 404 for a name that is not there or not a plain
    // file name.
    std::string Answer(const std::string& method, const std::string& name, int* status) const;

    struct Package {
        std::string name;  // file name in the folder, empty for none
        std::string bytes;
        std::string digest;  // empty: the real SHA-512 of bytes
    };
    // Writes the packages and the manifest served for clientName (e.g. "1.3.1.117.5"); the
    // packages' addresses start with baseUrl (e.g. "http://127.0.0.1:17005/update/").
    bool Publish(const std::string& clientName, const std::string& version, const std::string& desc,
                 const std::string& baseUrl, const Package& partial, const Package& complete);
    static std::string Sha512Hex(const std::string& bytes);
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    mutable std::mutex m_lock;
};
