/*
 * Finds out whether a newer release exists. CheckForUpdate clears old updater files, builds the
 * manifest's address from the configured base, the client version and the channel number,
 * downloads it into a folder private to the user and lets IsNewVersion judge it. The path
 * functions return an empty string when a folder is refused, and the download treats an empty path
 * as failure. The package name and cleanup helpers work on the same folder and file list.
 */
#include "UpdateCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <tzbase/CodePage.h>
#include <tzbase/Files.h>
#include <tznet/CHttpClient.h>

#include "TzCfg.h"
#include "TzGlobal.h"
#include "UserHttp.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChannelName = "Stable";

struct Channel {
    const char* name;
    const wchar_t* number;
};
const Channel kChannels[] = {
    {"alpha", L"1"}, {"beta", L"2"}, {"online", L"3"}, {"rc", L"4"}, {"Stable", L"5"}};

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Without separators or a leading dot, a name such as ".." or "a/b" cannot lead out of the folder
// it is appended to.
bool IsPlainFileName(const std::wstring& name) {
    if (name.empty() || name[0] == L'.') return false;
    for (wchar_t c : name)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
              c == L'.' || c == L'_' || c == L'-'))
            return false;
    return true;
}

// A folder of this user's alone: made 0700 when missing, refused when it is a link or
// another user's, and narrowed to 0700 when it was wider.
bool OwnPrivateFolder(const std::string& path) {
    ::mkdir(path.c_str(), 0700);
    // The result of mkdir is not needed, since the folder may already exist and its state is
    // judged here. lstat looks at a link itself, where stat would look at its target.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // 0077 selects the rights of group and others: 0755 leaves 0055 and is narrowed, while 0700
    // leaves 0 and needs no chmod.
    if ((st.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
    return true;
}

// A configured name that is empty or not plain falls back to the default.
std::wstring ManifestName() {
    std::wstring name = tzbase::Utf8ToWide(TzGlobal::GetInstance()->GetStr("UpdateName"));
    return IsPlainFileName(name) ? name : L"update.json";
}

// A manifest is a few lines of JSON.
constexpr int64_t kMaxManifestBytes = 1 << 20;

std::string Native(const std::wstring& path) {
    return ::TzNormalizePath(tzbase::WideToUtf8(path));
}

}  // namespace

// The list has two uses: CleanUpdateWorkDir removes these entries, and PackageFileName refuses
// them as package names.
const std::vector<std::wstring>& UpdaterFileList() {
    // The updater is one program of its own; it needs no library, image or configuration of the
    // terminal beside it (the configuration holds saved secrets and stays where it is).
    static const std::vector<std::wstring> kList = {L"tzupgrade"};
    return kList;
}

// The channel name "Stable" matches the last entry and gives "5", the same as the fallback.
std::wstring GetUpdateChannel() {
    for (const Channel& c : kChannels)
        if (SameNoCase(c.name, kChannelName)) return c.number;
    return L"5";
}

// Nothing is put between base and version, so the base has to end with its own separator: base
// "B/" and version V give "B/V.5".
std::wstring GetUpdateUrl() {
    std::string base = TzGlobal::GetInstance()->GetStr("UpdateUrl");
    if (base.empty()) return std::wstring();
    return tzbase::Utf8ToWide(base + kClientVersion + ".") + GetUpdateChannel();
}

std::wstring GetTempProductDir() {
    std::string dir = tzbase::GetUserTempFolder("Varesto");
    if (!OwnPrivateFolder(dir)) return std::wstring();
    return tzbase::Utf8ToWide(dir + "/");
}

// Only forms the path; GetUpdateManifestPath creates the folder itself.
std::wstring GetUpdateWorkDir() {
    std::wstring product = GetTempProductDir();
    return product.empty() ? product : product + L"update/";
}

std::wstring GetUpdateManifestPath() {
    std::wstring work = GetUpdateWorkDir();
    // The product folder has been made by now, which mkdir needs because it creates one level. The
    // final slash is cut off, since with it lstat would follow a link.
    if (work.empty() || !OwnPrivateFolder(Native(work.substr(0, work.size() - 1))))
        return std::wstring();
    return work + ManifestName();
}

// A backslash wins over a slash: "a/b\c" gives "c", but "a\b/c" gives "b/c". A path without either
// gives an empty name.
std::wstring GetFileNameFromPath(const std::wstring& path) {
    size_t at = path.rfind(L'\\');
    if (at == std::wstring::npos) at = path.rfind(L'/');
    return at == std::wstring::npos ? std::wstring() : path.substr(at + 1);
}

std::wstring PackageFileName(const std::wstring& url) {
    // Query and fragment are cut first, so a slash inside them cannot be taken for the last
    // separator: "d/p.zip?x=a/b" gives "p.zip".
    std::wstring path = url.substr(0, url.find_first_of(L"?#"));
    std::wstring name = GetFileNameFromPath(path);
    // A package must not carry the manifest's or the updater's name, or it could take that file's
    // place in a shared folder.
    if (!IsPlainFileName(name) || name == ManifestName()) return std::wstring();
    for (const std::wstring& entry : UpdaterFileList())
        if (name == entry) return std::wstring();
    return name;
}

tznet::HttpOptions UpdateDownloadOptions() {
    tznet::HttpOptions options = tznet::CHttpClient::DownloadOptions();
    options.proxy = UserProxy();
    options.secureOrLoopbackOnly = true;
    return options;
}

int DownloadUrlToFile(const std::wstring& url, const std::wstring& path) {
    if (url.empty() || path.empty()) return 0;
    if (!IsSecureOrLoopbackUrl(tzbase::WideToUtf8(url))) return 0;
    tznet::CHttpClient client(std::string("test"));
    tznet::HttpOptions options = UpdateDownloadOptions();
    // The limit of 1048576 bytes is set here and not in UpdateDownloadOptions, as it is meant for
    // manifests.
    options.maxBodyBytes = kMaxManifestBytes;
    tznet::HttpResponse r = client.DownloadToFile(tzbase::WideToUtf8(url), Native(path), options);
    return r.completed && r.status == 200 ? 1 : 0;
}

// A final slash empties the folder tree of files but leaves its directories. Otherwise the last
// part is a prefix: "d/up" matches both "d/up.log" and "d/upgrade". The result tells whether the
// folder or a match was found, not whether each removal worked.
bool DeleteFolderFiles(const std::wstring& path) {
    if (path.empty()) return false;
    std::string native = Native(path);
    std::error_code ec;
    if (!native.empty() && native.back() == '/') {
        if (!fs::is_directory(native, ec)) return false;
        // The error_code forms report failures through ec, so an unreadable folder ends the walk
        // without an exception.
        for (auto it = fs::recursive_directory_iterator(native, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_directory(ec)) fs::remove(it->path(), ec);
        return true;
    }
    fs::path file(native);
    if (!fs::exists(file.parent_path(), ec)) return false;
    std::string prefix = file.filename().string();
    bool any = false;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
        any = true;
        if (entry.is_directory(ec))
            DeleteFolderFiles(tzbase::Utf8ToWide(entry.path().string() + "/"));
        else
            fs::remove(entry.path(), ec);
    }
    return any;
}

void CleanUpdateWorkDir() {
    std::wstring work = GetUpdateWorkDir();
    // With an empty folder the entries below would become relative paths and hit files in the
    // current directory.
    if (work.empty()) return;
    std::error_code ec;
    for (const std::wstring& entry : UpdaterFileList()) {
        if (entry.find(L'\\') == std::wstring::npos)
            fs::remove(Native(work + entry), ec);
        else
            DeleteFolderFiles(work + entry);
    }
}

// False means either that no newer version was found or that the manifest could not be fetched; in
// the latter case the manifest argument is left untouched.
bool CheckForUpdate(UpdateManifest& manifest) {
    CleanUpdateWorkDir();
    std::wstring url = GetUpdateUrl();
    std::wstring path = GetUpdateManifestPath();
    if (DownloadUrlToFile(url, path) != 1) return false;
    return IsNewVersion(path, manifest);
}
