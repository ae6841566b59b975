// The crash upload store of the local service.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "trade/SimCrashUploads.h"

namespace {

// The boundary must be the one Form writes between its parts.
const std::string kType = "multipart/form-data; boundary=XyZ";

std::string Form(const std::string& fileName, const std::string& data) {
    return "--XyZ\r\nContent-Disposition: form-data; name=\"recordid\"\r\n\r\n1\r\n"
           "--XyZ\r\nContent-Disposition: form-data; name=\"upfile\"; filename=\"" +
           fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + data +
           "\r\n--XyZ--\r\n";
}

// The cases share one store and run in order: the second sends the first one's file name again and
// expects a prefix of 1-. Names with path parts must end up as plain names in the folder.
TEST(SimCrashUploads, KeepsFilesInsideItsFolderAndRefusesWhatIsNoForm) {
    // The process id keeps test runs side by side out of each other's folder.
    std::string folder = std::filesystem::temp_directory_path().string() + "/simuploads_" +
                         std::to_string(::getpid());
    // Files left by an earlier run could change the names the store picks.
    std::filesystem::remove_all(folder);
    SimCrashUploads uploads(folder + "/crashreports");
    struct Case {
        std::string contentType;
        std::string body;
        int status;
        std::string stored;  // the file's name in the folder
    } cases[] = {
        {kType, Form("v1.3-a.dmp", std::string("\0\r\n--X", 6)), 200, "v1.3-a.dmp"},
        {kType, Form("v1.3-a.dmp", "again"), 200, "1-v1.3-a.dmp"},
        {kType, Form("../../etc/passwd", "x"), 200, "passwd"},
        {kType, Form("..", "x"), 200, "upload"},
        {"text/plain", Form("a.dmp", "x"), 400, ""},
        {"multipart/form-data", Form("a.dmp", "x"), 400, ""},
        {kType, "--XyZ\r\nContent-Disposition: form-data; name=\"upfile\"\r\n\r\nx", 400, ""},
        {kType,
         "--XyZ\r\nContent-Disposition: form-data; name=\"recordid\"\r\n\r\n1\r\n--XyZ--\r\n", 400,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        int status = 0;
        uploads.Receive(c.contentType, "*/*", std::to_string(c.body.size()), c.body, &status);
        EXPECT_EQ(status, c.status);
        // A refused upload is expected to leave a record as well, with an empty path.
        std::string stored = uploads.Uploads().back().storedPath;
        EXPECT_EQ(stored, c.stored.empty() ? "" : folder + "/crashreports/" + c.stored);
    }
    auto first = uploads.Uploads().front();
    EXPECT_EQ(first.fields.at("recordid"), "1");
    // The explicit length 6 keeps the leading zero byte. The data also holds a line break and the
    // beginning of a boundary, which must not end the part early.
    EXPECT_EQ(first.fileData, std::string("\0\r\n--X", 6));
    std::filesystem::remove_all(folder);
}

}  // namespace
