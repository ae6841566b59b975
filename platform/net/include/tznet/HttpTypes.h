// The records of an HTTP request: proxy, options, form parts and the response.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tznet {

// A proxy the user configured. Protocol 0..3 = HTTP, SOCKS4, SOCKS4A, SOCKS5. When disabled,
// libcurl's environment proxies (http_proxy, https_proxy, no_proxy) apply, as the system's
// preconfigured proxy.
struct HttpProxy {
    bool enabled = false;
    int protocol = 0;
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
};

// Bytes received so far and the announced total (-1 when unknown); false stops the transfer.
using HttpProgress = std::function<bool(int64_t received, int64_t total)>;

struct HttpOptions {
    // 0 means no limit.
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 30000;
    // Further attempts when the connection cannot be made.
    int connectRetries = 0;
    // Abort when fewer than lowSpeedBytes per second arrive for lowSpeedSeconds (0: never).
    long lowSpeedBytes = 0;
    long lowSpeedSeconds = 0;
    // "Name: value" lines; a name given here replaces the client's default header of that name.
    std::vector<std::string> headers;
    HttpProgress progress;
    // Checked while the transfer runs; true stops it.
    const std::atomic<bool>* cancel = nullptr;
    // Used instead of the client's proxy when enabled.
    HttpProxy proxy;
    bool verifyTls = true;
    bool followRedirects = true;
    // Every address of the exchange must be https://, or plain http:// to this machine
    // (CHttpClient::IsSecureOrLoopbackUrl); a redirect is then followed only to https://.
    bool secureOrLoopbackOnly = false;
    // The largest answer body taken (bytes, 0: no limit); a longer one (announced or received)
    // ends the exchange with an error. Kept in memory unless the body goes into a file.
    int64_t maxBodyBytes = kDefaultMaxBodyBytes;

    static constexpr int64_t kDefaultMaxBodyBytes = 8 << 20;
};

// One part of a multipart form: a value, or the contents of a file sent under a file name.
struct HttpFormPart {
    std::string name;
    std::string value;
    std::string filePath;  // when set, the part's data is this file
    std::string fileName;  // the file name announced for the part
    std::string contentType;
    std::vector<std::string> headers;
};

struct HttpResponse {
    // True when the exchange completed (whatever the status); error tells why not.
    bool completed = false;
    long status = 0;
    int curlCode = 0;
    std::string error;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // The announced length (Content-Length), -1 when none was given.
    int64_t contentLength = -1;
    int64_t bytesReceived = 0;

    // The value of the first header of that name (case-insensitive), or empty.
    std::string Header(const std::string& name) const;
};

}  // namespace tznet
