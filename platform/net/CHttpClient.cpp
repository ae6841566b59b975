/*
 * Runs HTTP requests through libcurl, each call blocking until its transfer ends. The request
 * methods fill a Transfer and hand it to Perform, which makes a new curl handle for each attempt
 * and turns the outcome into an HttpResponse. While curl runs, OnHeader, OnBody and OnProgress
 * work on the same Transfer and note there why they stopped it, and Perform picks the error text
 * from these notes. A completed response only means that the exchange finished, so callers have to
 * look at the status as well.
 */
#include <tznet/CHttpClient.h>

#include <tzbase/CodePage.h>

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <strings.h>
#include <unistd.h>

namespace tznet {

namespace {

// curl_global_init has to come before other curl calls and is not thread-safe in every build, so
// the first client runs it while others constructed at the same time wait.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    // Blank input has to leave here, since substr with npos as its start would throw.
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string HeaderName(const std::string& line) {
    size_t colon = line.find(':');
    return colon == std::string::npos ? Trim(line) : Trim(line.substr(0, colon));
}

bool HasHeader(const std::vector<std::string>& headers, const char* name) {
    for (const std::string& h : headers) {
        if (strcasecmp(HeaderName(h).c_str(), name) == 0) return true;
    }
    return false;
}

// Lets callers pass Windows-style paths: "logs\a.txt" becomes "logs/a.txt". A file whose name
// really holds a backslash cannot be reached.
std::string NormalisePath(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

long ProxyType(int protocol) {
    switch (protocol) {
        case 1:
            return CURLPROXY_SOCKS4;
        case 2:
            return CURLPROXY_SOCKS4A;
        case 3:
            return CURLPROXY_SOCKS5_HOSTNAME;
        default:
            return CURLPROXY_HTTP;
    }
}

}  // namespace

// The state of one request, shared by Perform and the curl callbacks. body and parts point to data
// of the caller, which must outlive Perform. When parts is set, method and body are not looked at.
struct CHttpClient::Transfer {
    std::string method = "GET";
    std::string url;
    const std::string* body = nullptr;
    const std::vector<HttpFormPart>* parts = nullptr;
    std::vector<std::string> extraHeaders;
    // File downloads.
    std::string targetPath;
    std::string tempPath;
    // Opened by OnBody with the first bytes of a 200 answer and closed by DownloadToFile. It stays
    // null when no such bytes came.
    FILE* file = nullptr;
    bool fileFailed = false;
    // The answer passed options->maxBodyBytes.
    bool tooLarge = false;

    // Filled while the transfer runs.
    CURL* handle = nullptr;
    // Perform sets options and response for each attempt. Both are for use during that call only.
    const HttpOptions* options = nullptr;
    HttpResponse* response = nullptr;
};

namespace {

// curl calls this once for each header line, including the status line and the closing blank line.
// A result other than n makes curl end the transfer with CURLE_WRITE_ERROR.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CHttpClient::Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    line = Trim(line);
    if (line.compare(0, 5, "HTTP/") == 0) {
        // A new response (after a redirect or a 100 Continue): forget the previous headers.
        t->response->headers.clear();
        t->response->contentLength = -1;
        return n;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) return n;
    std::string name = Trim(line.substr(0, colon));
    std::string value = Trim(line.substr(colon + 1));
    if (strcasecmp(name.c_str(), "Content-Length") == 0) {
        char* end = nullptr;
        long long len = std::strtoll(value.c_str(), &end, 10);
        // Text that does not start with a number, or a negative number, does not change the
        // length, which is -1 while unknown.
        if (end != value.c_str() && len >= 0) t->response->contentLength = len;
        const int64_t max = t->options->maxBodyBytes;
        // Refuses an oversized answer before its body arrives: with a limit of 1000, a length of
        // 1001 stops here and 1000 passes. A limit of 0 or below means none.
        if (max > 0 && t->response->contentLength > max) {
            t->tooLarge = true;
            return 0;
        }
    }
    t->response->headers.emplace_back(std::move(name), std::move(value));
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CHttpClient::Transfer*>(user);
    size_t n = size * count;
    HttpResponse* r = t->response;
    const int64_t max = t->options->maxBodyBytes;
    // The length header may be missing or wrong, so the bytes are counted too, before they are
    // stored: with 900 received and a limit of 1000, a chunk of 200 is dropped and ends the
    // transfer.
    if (max > 0 && r->bytesReceived + static_cast<int64_t>(n) > max) {
        t->tooLarge = true;
        return 0;
    }
    if (!t->targetPath.empty()) {
        long status = 0;
        curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            // Only a 200 answer goes into the file; other bodies are read and dropped.
            r->bytesReceived += static_cast<int64_t>(n);
            return n;
        }
        if (!t->file) {
            t->file = std::fopen(t->tempPath.c_str(), "wb");
            if (!t->file) {
                t->fileFailed = true;
                return 0;
            }
        }
        // A short write, for instance on a full disk, ends the transfer. fileFailed lets Perform
        // name the file and not the caller as the cause.
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->fileFailed = true;
            return 0;
        }
    } else {
        r->body.append(data, n);
    }
    r->bytesReceived += static_cast<int64_t>(n);
    // A false result from progress ends the transfer through a short count. Its second argument is
    // -1 while the length is unknown.
    if (t->options->progress && !t->options->progress(r->bytesReceived, r->contentLength)) {
        return 0;
    }
    return n;
}

// A non-zero result makes curl end with CURLE_ABORTED_BY_CALLBACK. curl also calls this while no
// data moves, so cancel works on a stalled answer too.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<CHttpClient::Transfer*>(user);
    return t->options->cancel && t->options->cancel->load() ? 1 : 0;
}

}  // namespace

CHttpClient::CHttpClient(const std::string& userAgent) : m_userAgent(userAgent) {
    GlobalInit();
}

CHttpClient::CHttpClient(const CString& userAgent)
    : CHttpClient(tzbase::WideToUtf8(userAgent.str())) {}

CHttpClient::~CHttpClient() = default;

bool CHttpClient::IsHttpUrl(const std::string& url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0 ||
           strncasecmp(url.c_str(), "https://", 8) == 0;
}

// Works on bytes, so UTF-8 text is escaped byte by byte: 0xE4 gives %E4, from the high half 14 and
// the low half 4. A space becomes %20, not +.
std::string CHttpClient::UrlEscape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool CHttpClient::IsSecureOrLoopbackUrl(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = false;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host) {
        std::string s = scheme, h = host;
        for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ok =
            s == "https" || (s == "http" && (h == "127.0.0.1" || h == "localhost" || h == "[::1]"));
    }
    // curl allocates both strings; they stay null when a step failed, which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return ok;
}

// Meant for long transfers: the total time has no limit, but one that stays below 1 byte a second
// for 60 seconds is ended. A failed connection is tried once more, with 2 seconds for each
// attempt.
HttpOptions CHttpClient::DownloadOptions() {
    HttpOptions o;
    o.maxBodyBytes = kMaxDownloadBytes;
    o.connectTimeoutMs = 2000;
    o.connectRetries = 1;
    o.totalTimeoutMs = 0;
    o.lowSpeedBytes = 1;
    o.lowSpeedSeconds = 60;
    return o;
}

// Runs the transfer and repeats it only when the connection failed. What curl gets by pointer
// (error buffer, body, header list, the Transfer) has to live until the handle of the same attempt
// is cleaned up.
HttpResponse CHttpClient::Perform(Transfer& t, const HttpOptions& options) const {
    HttpResponse response;
    if (!IsHttpUrl(t.url)) {
        response.error = "not an http or https address";
        return response;
    }
    if (options.secureOrLoopbackOnly && !IsSecureOrLoopbackUrl(t.url)) {
        response.error = "plain http goes to this machine only";
        return response;
    }
    for (int attempt = 0;; ++attempt) {
        response = HttpResponse();
        t.tooLarge = false;
        CURL* h = curl_easy_init();
        if (!h) {
            response.error = "cannot create a transfer";
            return response;
        }
        t.handle = h;
        t.options = &options;
        t.response = &response;
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(h, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect cannot lead a secure exchange onto plain http elsewhere.
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR,
                         options.secureOrLoopbackOnly ? "https" : "http,https");
        // With redirects off, a 3xx answer goes back to the caller as it is. Under
        // secureOrLoopbackOnly a redirect must lead to https, even when it points back to this
        // machine.
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
        // Without this curl may use signals for its timeouts, which does not suit a program with
        // several threads.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_USERAGENT, m_userAgent.c_str());
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
        if (options.lowSpeedBytes > 0 && options.lowSpeedSeconds > 0) {
            curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytes);
            curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
        }
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, options.verifyTls ? 1L : 0L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, options.verifyTls ? 2L : 0L);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        // curl calls OnProgress only when progress is switched on, and it is off by default.
        // Without this line cancel could not stop a running transfer.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

        // An enabled proxy of the request wins over the client's own. If the chosen one is off or
        // has no host, CURLOPT_PROXY stays unset and curl falls back to the proxy variables of the
        // environment.
        const HttpProxy& proxy = options.proxy.enabled ? options.proxy : m_proxy;
        std::string proxyAddress;
        if (proxy.enabled && !proxy.host.empty()) {
            proxyAddress = proxy.host + ":" + std::to_string(proxy.port);
            curl_easy_setopt(h, CURLOPT_PROXY, proxyAddress.c_str());
            curl_easy_setopt(h, CURLOPT_PROXYTYPE, ProxyType(proxy.protocol));
            if (!proxy.user.empty()) {
                curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
                curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
            }
        }

        curl_slist* headers = nullptr;
        std::vector<std::string> lines = t.extraHeaders;
        for (const std::string& line : options.headers) lines.push_back(line);
        // Later lines of the same name win over earlier ones (the caller's over the defaults).
        std::vector<std::string> merged;
        for (size_t i = 0; i < lines.size(); ++i) {
            bool replaced = false;
            // Only the last line of a name is kept, in any letter case: the Content-Type from
            // PostRaw is dropped when options.headers holds "content-type: text/xml".
            for (size_t j = i + 1; j < lines.size(); ++j) {
                if (strcasecmp(HeaderName(lines[i]).c_str(), HeaderName(lines[j]).c_str()) == 0) {
                    replaced = true;
                }
            }
            if (!replaced) merged.push_back(lines[i]);
        }
        // A name without a value tells curl not to send that header. It keeps curl from announcing
        // larger bodies with Expect: 100-continue and waiting for the server's go-ahead.
        if (!HasHeader(merged, "Expect")) merged.push_back("Expect:");
        for (const std::string& line : merged) headers = curl_slist_append(headers, line.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

        curl_mime* mime = nullptr;
        if (t.parts) {
            mime = curl_mime_init(h);
            for (const HttpFormPart& p : *t.parts) {
                curl_mimepart* part = curl_mime_addpart(mime);
                curl_mime_name(part, p.name.c_str());
                if (!p.filePath.empty()) {
                    // This also sets the file name that is sent to the last part of the path, so
                    // curl_mime_filename has to come after it to replace that name.
                    curl_mime_filedata(part, NormalisePath(p.filePath).c_str());
                    if (!p.fileName.empty()) curl_mime_filename(part, p.fileName.c_str());
                } else {
                    curl_mime_data(part, p.value.data(), p.value.size());
                    if (!p.fileName.empty()) curl_mime_filename(part, p.fileName.c_str());
                }
                if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
                if (!p.headers.empty()) {
                    curl_slist* ph = nullptr;
                    for (const std::string& line : p.headers) {
                        ph = curl_slist_append(ph, line.c_str());
                    }
                    // The 1 hands ph over to the part, so curl_mime_free frees it as well.
                    curl_mime_headers(part, ph, 1);
                }
            }
            curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
        } else if (t.method == "GET") {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        } else if (t.method == "HEAD") {
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        } else {
            static const std::string empty;
            const std::string& body = t.body ? *t.body : empty;
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            // curl keeps only the pointer, so the body must stay alive until the transfer ends.
            // The size set above lets it hold zero bytes.
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
            // PUT, DELETE and the like are set up as a POST with another verb, so they carry the
            // body too.
            if (t.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        }

        CURLcode code = curl_easy_perform(h);
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
        curl_off_t connectTime = 0;
        curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectTime);
        response.curlCode = static_cast<int>(code);
        if (code == CURLE_OK) {
            response.completed = true;
        } else {
            // Later assignments win over earlier ones. An oversized answer ends in
            // CURLE_WRITE_ERROR, so it first gets "stopped by the caller" and then, through
            // tooLarge, the message with the limit.
            response.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
            if (code == CURLE_ABORTED_BY_CALLBACK || (code == CURLE_WRITE_ERROR && !t.fileFailed)) {
                response.error = "stopped by the caller";
            }
            if (t.fileFailed) response.error = "cannot write " + t.targetPath;
            if (t.tooLarge)
                response.error =
                    "the answer is larger than " + std::to_string(options.maxBodyBytes) + " bytes";
            if (code == CURLE_UNSUPPORTED_PROTOCOL && options.secureOrLoopbackOnly)
                response.error = "redirected to an address that is not https";
        }
        // The easy handle goes first, as it still refers to the mime parts and the header list.
        curl_easy_cleanup(h);
        if (mime) curl_mime_free(mime);
        curl_slist_free_all(headers);
        t.handle = nullptr;

        // A timeout counts as a failed connection only if no connection was made and no status
        // came, so a server that is slow to answer is not asked again.
        const bool connectFailed =
            code == CURLE_COULDNT_CONNECT ||
            (code == CURLE_OPERATION_TIMEDOUT && connectTime == 0 && response.status == 0);
        // With connectRetries 1, attempt 0 may be repeated (0 < 1) and attempt 1 returns its
        // error. A set cancel flag ends the retries.
        if (connectFailed && attempt < options.connectRetries &&
            !(options.cancel && options.cancel->load())) {
            continue;
        }
        return response;
    }
}

// Perform compares the method exactly, so it has to come in upper case: "get" would go out as a
// custom request with the body. For GET and HEAD the body is not sent.
HttpResponse CHttpClient::Request(const std::string& method, const std::string& url,
                                  const std::string& body, const HttpOptions& options) const {
    Transfer t;
    t.method = method;
    t.url = url;
    t.body = &body;
    return Perform(t, options);
}

HttpResponse CHttpClient::Get(const std::string& url, const HttpOptions& options) const {
    Transfer t;
    t.url = url;
    return Perform(t, options);
}

// The pairs "a b", "1&2" and "c", "3" give "a%20b=1%262&c=3". Escaping keeps a & or = inside a
// value from splitting the field.
HttpResponse CHttpClient::PostForm(const std::string& url,
                                   const std::vector<std::pair<std::string, std::string>>& fields,
                                   const HttpOptions& options) const {
    std::string body;
    for (const auto& f : fields) {
        if (!body.empty()) body += '&';
        body += UrlEscape(f.first) + "=" + UrlEscape(f.second);
    }
    return PostRaw(url, body, "application/x-www-form-urlencoded", options);
}

HttpResponse CHttpClient::PostRaw(const std::string& url, const std::string& body,
                                  const std::string& contentType,
                                  const HttpOptions& options) const {
    Transfer t;
    t.method = "POST";
    t.url = url;
    t.body = &body;
    if (!contentType.empty()) t.extraHeaders.push_back("Content-Type: " + contentType);
    return Perform(t, options);
}

// Sets no Content-Type, since curl writes that header itself with the boundary between the parts.
HttpResponse CHttpClient::PostMultipart(const std::string& url,
                                        const std::vector<HttpFormPart>& parts,
                                        const HttpOptions& options) const {
    Transfer t;
    t.method = "POST";
    t.url = url;
    t.parts = &parts;
    return Perform(t, options);
}

// The target is replaced only by the rename near the end, after a completed transfer with status
// 200. An answer such as 404 can still be completed but leaves the target as it was, so callers
// check the status too.
HttpResponse CHttpClient::DownloadToFile(const std::string& url, const std::string& path,
                                         const HttpOptions& options) const {
    Transfer t;
    t.url = url;
    t.targetPath = NormalisePath(path);
    if (t.targetPath.empty()) {
        HttpResponse r;
        r.error = "no target file";
        return r;
    }
    t.tempPath = t.targetPath + ".download";
    HttpResponse r = Perform(t, options);
    if (t.file) {
        // Buffered data may reach the disk only in fclose, so a full disk can first show here. An
        // error that is already set is kept.
        if (std::fclose(t.file) != 0 && r.completed) {
            r.completed = false;
            r.error = "cannot write " + t.targetPath;
        }
        t.file = nullptr;
    }
    if (r.completed && r.status == 200) {
        if (r.bytesReceived == 0) {
            // An empty body still makes an (empty) file.
            FILE* f = std::fopen(t.tempPath.c_str(), "wb");
            if (!f) {
                r.completed = false;
                r.error = "cannot write " + t.targetPath;
                return r;
            }
            std::fclose(f);
        }
        // The temporary file lies beside the target, so rename puts it in place of an old file in
        // one step.
        if (std::rename(t.tempPath.c_str(), t.targetPath.c_str()) != 0) {
            r.completed = false;
            r.error = "cannot replace " + t.targetPath;
        }
    }
    if (!(r.completed && r.status == 200)) ::unlink(t.tempPath.c_str());
    return r;
}

// Returns 0 when the exchange completed, whatever its HTTP status; otherwise the curl code, or -1
// when there is none or the address is not http or https. reply is overwritten after a failure
// too.
int CHttpClient::HttpPost(const CString& url, const CString& body, CString& reply) {
    Transfer t;
    t.method = "POST";
    t.url = tzbase::WideToUtf8(url.str());
    std::string utf8Body = tzbase::WideToUtf8(body.str());
    t.body = &utf8Body;
    t.extraHeaders.push_back("Content-Type: application/x-www-form-urlencoded");
    HttpResponse r = Perform(t, m_defaults);
    reply = CString(tzbase::Utf8ToWide(r.body));
    if (!IsHttpUrl(t.url)) return -1;
    return r.completed ? 0 : (r.curlCode ? r.curlCode : -1);
}

int CHttpClient::ExecuteRequest(const CString& method, const CString& url, const CString& body,
                                CString& reply) {
    std::string m = tzbase::WideToUtf8(method.str());
    // Perform knows GET and HEAD in upper case only, so the method is converted first, and an
    // empty one becomes GET. The results are those of HttpPost.
    for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (m.empty()) m = "GET";
    Transfer t;
    t.method = m;
    t.url = tzbase::WideToUtf8(url.str());
    std::string utf8Body = tzbase::WideToUtf8(body.str());
    t.body = &utf8Body;
    if (m != "GET" && m != "HEAD") {
        t.extraHeaders.push_back("Content-Type: application/x-www-form-urlencoded");
    }
    HttpResponse r = Perform(t, m_defaults);
    reply = CString(tzbase::Utf8ToWide(r.body));
    if (!IsHttpUrl(t.url)) return -1;
    return r.completed ? 0 : (r.curlCode ? r.curlCode : -1);
}

}  // namespace tznet
