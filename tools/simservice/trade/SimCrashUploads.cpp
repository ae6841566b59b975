/*
 * Takes crash reports posted as multipart forms, writes the attached file to a folder and keeps a
 * record of each request in memory. Receive drives it: ParseForm splits the body into parts, the
 * part named upfile goes to Store under a cleaned name, and the other parts become fields. The
 * record is then appended under m_lock, which Uploads takes as well to copy the list.
 */
#include "SimCrashUploads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

namespace {

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value of a parameter such as name="x" in a header line; empty when absent.
std::string Parameter(const std::string& line, const std::string& key) {
    // Matching runs on the lowered copy, so key must be given in lower case; the value is cut from
    // line at the same positions and keeps its case.
    std::string lower = Lower(line);
    size_t at = 0;
    while ((at = lower.find(key + "=", at)) != std::string::npos) {
        // Skips a match inside a longer key: when looking for name, the tail of filename="a" is
        // preceded by 'e' and does not count.
        bool starts = at == 0 || lower[at - 1] == ' ' || lower[at - 1] == ';';
        at += key.size() + 1;
        if (!starts) continue;
        if (at < line.size() && line[at] == '"') {
            size_t end = line.find('"', at + 1);
            return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
        }
        size_t end = line.find_first_of("; \r\n", at);
        return line.substr(at, end == std::string::npos ? end : end - at);
    }
    return std::string();
}

// Only the last component, in letters, digits, '.', '-' and '_'; never hidden, never empty.
std::string SafeName(const std::string& fileName) {
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole name stays.
    // "C:\tmp\a b.dmp" ends as "a_b.dmp" and ".." as "upload".
    std::string base = fileName.substr(fileName.find_last_of("/\\") + 1);
    std::string out;
    for (char c : base)
        out.push_back(
            std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' ? c
                                                                                            : '_');
    while (!out.empty() && out[0] == '.') out.erase(0, 1);
    return out.empty() ? "upload" : out;
}

}  // namespace

SimCrashUploads::SimCrashUploads(std::string folder) : m_folder(std::move(folder)) {}

bool SimCrashUploads::ParseForm(const std::string& contentType, const std::string& body,
                                std::vector<Part>* parts) {
    if (Lower(contentType).rfind("multipart/form-data", 0) != 0) return false;
    std::string boundary = Parameter(contentType, "boundary");
    if (boundary.empty()) return false;
    const std::string delimiter = "--" + boundary;
    if (body.compare(0, delimiter.size() + 2, delimiter + "\r\n") != 0) return false;
    size_t at = delimiter.size() + 2;
    for (;;) {
        size_t headEnd = body.find("\r\n\r\n", at);
        if (headEnd == std::string::npos) return false;
        std::string head = body.substr(at, headEnd - at);
        // The line break before a delimiter belongs to the delimiter, so it is matched here and
        // stays out of the part's data; the file's own line breaks survive.
        size_t next = body.find("\r\n" + delimiter, headEnd + 4);
        if (next == std::string::npos) return false;
        Part part;
        size_t lineStart = 0;
        while (lineStart <= head.size()) {
            size_t lineEnd = head.find("\r\n", lineStart);
            std::string line = head.substr(
                lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
            if (Lower(line).rfind("content-disposition:", 0) == 0) {
                part.name = Parameter(line, "name");
                part.fileName = Parameter(line, "filename");
            }
            if (lineEnd == std::string::npos) break;
            lineStart = lineEnd + 2;
        }
        if (part.name.empty()) return false;
        part.data = body.substr(headEnd + 4, next - headEnd - 4);
        parts->push_back(std::move(part));
        at = next + 2 + delimiter.size();
        // at now stands just behind the delimiter: two dashes and a line break that end the body
        // close the form, while a bare line break leads to the next part.
        if (body.compare(at, 4, "--\r\n") == 0 && at + 4 == body.size()) return true;
        if (body.compare(at, 2, "\r\n") != 0) return false;
        at += 2;
    }
}

std::string SimCrashUploads::Store(const std::string& fileName, const std::string& data) {
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    ::chmod(m_folder.c_str(), 0700);
    std::string name = SafeName(fileName);
    for (int n = 0; n < 1000; ++n) {
        std::string path = m_folder + "/" + (n ? std::to_string(n) + "-" : "") + name;
        // O_EXCL makes creation fail when the name is taken, so no earlier upload is overwritten,
        // even by parallel calls; after a.dmp the next tries are 1-a.dmp, 2-a.dmp and so on up to
        // 999.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::string();
        }
        size_t done = 0;
        // write may take fewer bytes than asked, so the loop goes on from done; a file that stays
        // short is removed below.
        while (done < data.size()) {
            ssize_t w = ::write(fd, data.data() + done, data.size() - done);
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        ::close(fd);
        if (done == data.size()) return path;
        ::unlink(path.c_str());
        return std::string();
    }
    return std::string();
}

std::string SimCrashUploads::Receive(const std::string& contentType, const std::string& accept,
                                     const std::string& contentLength, const std::string& body,
                                     int* status) {
    SimCrashUpload upload;
    upload.contentType = contentType;
    upload.accept = accept;
    upload.contentLength = contentLength;
    upload.body = body;
    std::vector<Part> parts;
    bool form = ParseForm(contentType, body, &parts);
    const Part* file = nullptr;
    // Runs for a rejected form too, so fields parsed before the failure are still recorded. On
    // repeated names the last part wins.
    for (const Part& p : parts) {
        if (p.name == "upfile" && !p.fileName.empty()) {
            file = &p;
        } else {
            upload.fields[p.name] = p.data;
        }
    }
    std::string answer;
    if (!form || !file) {
        *status = 400;
        answer = "{\"code\":1,\"message\":\"no file in the form\"}";
    } else {
        upload.fileName = file->fileName;
        upload.fileData = file->data;
        upload.storedPath = Store(file->fileName, file->data);
        *status = upload.storedPath.empty() ? 500 : 200;
        answer = upload.storedPath.empty() ? "{\"code\":1,\"message\":\"not stored\"}"
                                           : "{\"code\":0,\"message\":\"成功\"}";
    }
    // Parsing and disk work are done before the lock is taken; rejected and unstored uploads are
    // recorded as well, with storedPath empty.
    std::lock_guard<std::mutex> lock(m_lock);
    m_uploads.push_back(std::move(upload));
    return answer;
}

std::vector<SimCrashUpload> SimCrashUploads::Uploads() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_uploads;
}
