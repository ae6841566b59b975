// CHttpClient: the windows' synchronous HTTP helper. It blocks the calling thread; call it from a
// worker thread (or accept the wait). Requests go through the proxy the user set in the login
// window's proxy settings, over HTTPS with the certificate checked, with a fixed user agent and
// the time-outs below.
#pragma once

#include <atomic>
#include <memory>

#include <tzbase/CString.h>

namespace tznet {
class CHttpClient;
}

class CHttpClient {
public:
    // Time-outs of every request: to connect, and for the whole exchange.
    static constexpr long kConnectTimeoutMs = 5000;
    static constexpr long kTotalTimeoutMs = 15000;

    CHttpClient();
    ~CHttpClient();
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    // POST of body with the form content type; the reply body, decoded from UTF-8, in response.
    // 0 when the exchange completed, non-zero otherwise.
    int HttpPost(const CString& url, const CString& body, CString& response);
    // Any method. 0 when the request was made and the whole reply read; non-zero when the
    // address is no HTTP or HTTPS address or the connection or request could not be made.
    int ExecuteRequest(const CString& method, const CString& url, const CString& body,
                       CString& response);

    // For exchanges that carry secrets: every address, redirects included, must be https:// or
    // plain http:// to this machine, and an answer longer than maxAnswerBytes is refused.
    void SetSecureOrLoopbackOnly(long long maxAnswerBytes);
    // A request in progress stops soon after *cancel turns true (which outlives the client) and
    // fails; none starts after.
    void SetCancel(const std::atomic<bool>* cancel);

private:
    std::unique_ptr<tznet::CHttpClient> m_client;
};
