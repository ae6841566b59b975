// A synchronous HTTP client over libcurl: one transfer at a time per call, in the caller's thread.
// Only http:// and https:// addresses are accepted, redirects included. TLS certificates are
// verified.
//
// The calls in the style of the terminal's own code (HttpPost, ExecuteRequest) send the body as
// UTF-8, read the whole reply decoded from UTF-8, and answer 0 when the exchange completed,
// whatever its status; non-zero when the address is not HTTP(S) or the connection or the request
// failed.
#pragma once

#include <tznet/HttpTypes.h>

#include <tzbase/CString.h>

#include <string>
#include <vector>

namespace tznet {

class CHttpClient {
public:
    static constexpr const char* kDefaultUserAgent = "Mozilla/4.0 (compatible; tzterminal)";

    explicit CHttpClient(const std::string& userAgent = kDefaultUserAgent);
    explicit CHttpClient(const CString& userAgent);
    ~CHttpClient();

    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    // The proxy every request of this client uses (unless a request names its own).
    void SetProxy(const HttpProxy& proxy) { m_proxy = proxy; }
    const HttpProxy& GetProxy() const { return m_proxy; }
    // The options a request starts from.
    HttpOptions& DefaultOptions() { return m_defaults; }

    // POST with the form content type; the reply body in reply. 0 or an error number.
    int HttpPost(const CString& url, const CString& body, CString& reply);
    int ExecuteRequest(const CString& method, const CString& url, const CString& body,
                       CString& reply);

    // Any method with a body sent verbatim (may be empty).
    HttpResponse Request(const std::string& method, const std::string& url, const std::string& body,
                         const HttpOptions& options) const;
    HttpResponse Get(const std::string& url, const HttpOptions& options) const;
    HttpResponse Get(const std::string& url) const { return Get(url, m_defaults); }
    // application/x-www-form-urlencoded from name/value pairs (both escaped).
    HttpResponse PostForm(const std::string& url,
                          const std::vector<std::pair<std::string, std::string>>& fields,
                          const HttpOptions& options) const;
    // A body built by the caller, sent byte for byte with its own length; a Content-Type among
    // the option headers is kept, otherwise contentType is sent.
    HttpResponse PostRaw(const std::string& url, const std::string& body,
                         const std::string& contentType, const HttpOptions& options) const;
    // multipart/form-data from parts; file parts are streamed from disk.
    HttpResponse PostMultipart(const std::string& url, const std::vector<HttpFormPart>& parts,
                               const HttpOptions& options) const;
    // GET into a file. The file is written only for status 200: the body goes to a temporary
    // file beside the target, which replaces the target when the transfer is complete, so a failed
    // transfer leaves an existing file as it was. The response's body stays empty.
    HttpResponse DownloadToFile(const std::string& url, const std::string& path,
                                const HttpOptions& options) const;

    // The options of a package or manifest download: connect 2 s with one retry, no total limit,
    // an abort when under 1 byte per second arrives for 60 s, at most kMaxDownloadBytes.
    static HttpOptions DownloadOptions();
    static constexpr int64_t kMaxDownloadBytes = int64_t(1) << 30;
    static bool IsHttpUrl(const std::string& url);
    // True for https:// addresses with a host, and for http:// ones whose host is this machine
    // (127.0.0.1, [::1], localhost), the address parsed as libcurl reads it (so a user name
    // that looks like a host does not count).
    static bool IsSecureOrLoopbackUrl(const std::string& url);
    static std::string UrlEscape(const std::string& text);

    // One request in progress (internal).
    struct Transfer;

private:
    HttpResponse Perform(Transfer& transfer, const HttpOptions& options) const;

    std::string m_userAgent;
    HttpProxy m_proxy;
    HttpOptions m_defaults;
};

}  // namespace tznet
