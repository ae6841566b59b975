/*
 * Turns crash dumps into multipart posts and removes those the server accepted. UploadAllDumps
 * drives the work: it reads the configuration, lists the dump folder, hands each path to
 * UploadDumpFile and deletes a file after a 2xx answer. The configuration travels as one vector,
 * address first and prompt lines behind it, and both BuildReportPrompt and UploadAllDumps depend
 * on that layout. The functions share no state, and UploadAllDumps reads the configuration anew,
 * so it needs no earlier call.
 */
#include "CrashReport.h"

#include <cstdlib>
#include <memory>
#include <new>

#include <rapidjson/document.h>

#include <tzbase/Windows.h>
#include <tzcrash/CrashDump.h>
#include <tznet/CHttpClient.h>
#include <tzwin/MessageBox.h>

#include "TzCfg.h"

namespace {

// The size of one read from a dump: 150000 bytes take three reads of 65536, 65536 and 18928 bytes.
constexpr UINT kBlockSize = 65536;
// What the collection server answers is a short text.
constexpr int64_t kMaxAnswerBytes = 64 << 10;

std::string Crlf(const std::string& line) {
    return line + "\r\n";
}

// A JSON string decoded from UTF-8 and held in the ANSI code page.
CStringA AnsiOf(const rapidjson::Value& value) {
    // A value of another JSON type becomes an empty text, so callers need not check the type
    // first.
    if (!value.IsString()) return CStringA();
    return CStringA(tzbase::WideToGbk(
        tzbase::Utf8ToWide(std::string(value.GetString(), value.GetStringLength()))));
}

// An empty folder stays empty; adding a slash would turn it into the root folder.
std::wstring WithSlash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
    return folder;
}

}  // namespace

bool ReadBugReportConfig(std::vector<CStringA>& items, const std::wstring& programFolder) {
    std::wstring folder = programFolder.empty() ? tzbase::GetModuleDirectoryW() : programFolder;
    std::string path = tzbase::PathToNative(WithSlash(folder) + L"cfg\\bugreport.json");
    rapidjson::Document doc;
    if (!TzCfg::ParseJson(path, doc)) return false;
    // The single space remains when "url" is absent, and UploadDumpFile refuses it with -2; a
    // "url" that is no string becomes empty and gives -1.
    CStringA url(" ");
    if (doc.IsObject()) {
        auto transfer = doc.FindMember("Transfer");
        if (transfer != doc.MemberEnd() && transfer->value.IsObject()) {
            auto u = transfer->value.FindMember("url");
            if (u != transfer->value.MemberEnd()) url = AnsiOf(u->value);
        }
    }
    // Added before the prompt is looked at, so the address is element 0 even when the early
    // returns below leave no prompt lines.
    items.push_back(url);
    if (!doc.IsObject()) return true;
    auto caution = doc.FindMember("Caution_Info");
    if (caution == doc.MemberEnd() || !caution->value.IsObject()) return true;
    const rapidjson::Value& info = caution->value;
    int count = 0;
    auto c = info.FindMember("count");
    // "count" is a string holding the number; a number or anything else counts as 0.
    if (c != info.MemberEnd() && c->value.IsString()) count = std::atoi(c->value.GetString());
    // The names count from 1. A missing line keeps its place as an empty text: count "3" without
    // "info2" gives the address, info1, "" and info3.
    for (int i = 1; i <= count; ++i) {
        std::string name = "info" + std::to_string(i);
        auto line = info.FindMember(name.c_str());
        items.push_back(line == info.MemberEnd() ? CStringA() : AnsiOf(line->value));
    }
    return true;
}

CString BuildReportPrompt(const std::vector<CStringA>& items) {
    CString text;
    // Element 0 is the address and never part of the prompt, so fewer than two items mean an empty
    // prompt.
    if (items.size() < 2) return text;
    for (size_t i = 1; i < items.size(); ++i) {
        text += CString(items[i].GetString());
        text += L"\r\n";
    }
    return text;
}

std::vector<CString> FindDumpFiles(const std::wstring& dumpFolder) {
    std::vector<CString> dumps;
    std::wstring folder = WithSlash(dumpFolder);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"*.dmp").c_str(), &data);
    // No match and a missing folder both end here, with an empty list.
    if (find == INVALID_HANDLE_VALUE) return dumps;
    do {
        // In a do-while loop, continue jumps to the condition, so FindNextFileW still moves on to
        // the next entry.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        dumps.push_back(CString(folder + name));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return dumps;
}

// The boundary is "----istroop----" and each delimiter line puts "--" before it. Crlf("") yields
// the blank line that ends a part's headers, so the dump's bytes must follow this text directly.
std::string UploadFormOpening(const std::string& fileNameAnsi) {
    const std::string b = kUploadBoundary;
    return Crlf("--" + b) + Crlf("Content-Disposition: form-data; name=\"recordid\"") + Crlf("") +
           Crlf("1") + Crlf("--" + b) +
           Crlf("Content-Disposition: form-data; name=\"upfile\"; filename=\"" + fileNameAnsi +
                "\"") +
           Crlf("Content-Type: application/x-www-form-urlencoded") +
           Crlf("Content-Transfer-Encoding: binary") + Crlf("");
}

// The leading CR LF belongs to the delimiter and not to the dump, which therefore arrives without
// added bytes. The "--" after the last boundary ends the form.
std::string UploadFormClosing() {
    const std::string b = kUploadBoundary;
    return Crlf("") + Crlf("--" + b) + Crlf("Content-Disposition: form-data; name=\"submitted\"") +
           Crlf("") + Crlf("hello") + Crlf("--" + b + "--");
}

int UploadDumpFile(const CStringA& url, const CString& path, CString& answer, long* httpStatus) {
    // Set before any return, so a caller that reuses its variable sees 0 whenever no exchange
    // completed.
    if (httpStatus) *httpStatus = 0;
    if (url.IsEmpty() || path.IsEmpty()) return -1;
    std::string address = tzbase::WideToUtf8(tzbase::GbkToWide(url.GetString()));
    // A dump tells much about the machine and the program: plain http only to this machine.
    if (!tznet::CHttpClient::IsSecureOrLoopbackUrl(address)) return -2;

    CFile file;
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyWrite)) {
        AfxMessageBox(L"Unable to open the file.", MB_OK);
        return -3;
    }
    std::wstring full = path.GetString();
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // path as the name.
    std::wstring fileName = full.substr(full.find_last_of(L"/\\") + 1);
    std::string opening = UploadFormOpening(tzbase::WideToGbk(fileName));
    std::string closing = UploadFormClosing();

    std::string body;
    try {
        std::unique_ptr<char[]> buffer(new char[kBlockSize]);
        ULONGLONG length = file.GetLength();
        // Reserving the full size at once avoids regrowing and copying the body while a large dump
        // is appended.
        body.reserve(opening.size() + static_cast<size_t>(length) + closing.size());
        body += opening;
        while (UINT n = file.Read(buffer.get(), kBlockSize)) body.append(buffer.get(), n);
        body += closing;
    } catch (const std::bad_alloc&) {
        return -4;
    } catch (CFileException* e) {
        // MFC throws its exceptions as pointers, and the catcher has to release them with
        // Delete().
        e->Delete();
        return -5;
    }
    // Closed before the exchange, which may last up to the 120 seconds set below, so that the
    // write-denying share is not held that long.
    file.Close();

    tznet::CHttpClient client(std::string("tzcrashrep"));
    tznet::HttpOptions options = client.DefaultOptions();
    options.headers = {"Accept: */*"};
    // The address check above covers only the configured address; a redirect could name another
    // one.
    options.followRedirects = false;
    options.secureOrLoopbackOnly = true;
    options.maxBodyBytes = kMaxAnswerBytes;
    options.totalTimeoutMs = 120000;
    std::string contentType = std::string("multipart/form-data; boundary=") + kUploadBoundary;
    tznet::HttpResponse response = client.PostRaw(address, body, contentType, options);
    if (!response.completed) return -5;
    answer = CString(response.body.c_str(), static_cast<int>(response.body.size()));
    if (httpStatus) *httpStatus = response.status;
    return 0;
}

int UploadAllDumps(const std::wstring& programFolder, const std::wstring& dumpFolder) {
    std::vector<CStringA> items;
    ReadBugReportConfig(items, programFolder);
    // Stands in for the return value of ReadBugReportConfig, which adds nothing when it fails.
    if (items.empty()) return 0;
    std::wstring folder = dumpFolder;
    if (folder.empty()) folder = tzbase::Utf8ToWide(tzcrash::CrashDumpFolder());
    if (folder.empty()) return 0;
    int taken = 0;
    // The list is complete before the first upload, so deleting files does not disturb a running
    // search. A dump that fails is left in place and the loop goes on with the next.
    for (const CString& dump : FindDumpFiles(folder)) {
        CString answer;
        long status = 0;
        // A result of 0 only says that an answer came; a 404 also gives 0, so the status decides
        // whether the dump may be deleted.
        if (UploadDumpFile(items[0], dump, answer, &status) == 0 && status >= 200 && status < 300) {
            DeleteFileW(dump.GetString());
            ++taken;
        }
    }
    return taken;
}
