// The crash upload of the local service: takes the multipart form the crash report program posts
// (fields "recordid", "upfile" with a file name, "submitted"), keeps the file in its folder and
// remembers each request for tests. Thread-safe.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct SimCrashUpload {
    // As received: the request's Content-Type, Accept and Content-Length headers and the body.
    std::string contentType;
    std::string accept;
    std::string contentLength;
    std::string body;
    // The form's fields other than the file, and the file.
    std::map<std::string, std::string> fields;
    std::string fileName;
    std::string fileData;
    // Where the file was kept (empty when it was refused).
    std::string storedPath;
};

class SimCrashUploads {
public:
    // Files go to folder (made, mode 0700, on the first upload).
    explicit SimCrashUploads(std::string folder);

    // The JSON answer to a POST with that content type and body; *status 200 when the form was
    // taken, 400 when it was no multipart form with a file.
    std::string Receive(const std::string& contentType, const std::string& accept,
                        const std::string& contentLength, const std::string& body, int* status);

    std::vector<SimCrashUpload> Uploads() const;
    const std::string& Folder() const { return m_folder; }

    // The multipart/form-data parts of a body: (name, file name, data); false when malformed.
    struct Part {
        std::string name;
        std::string fileName;
        std::string data;
    };
    static bool ParseForm(const std::string& contentType, const std::string& body,
                          std::vector<Part>* parts);

private:
    std::string Store(const std::string& fileName, const std::string& data);

    const std::string m_folder;
    mutable std::mutex m_lock;
    std::vector<SimCrashUpload> m_uploads;  // guarded by m_lock
};
