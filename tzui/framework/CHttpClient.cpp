#include "CHttpClient.h"

#include <tznet/CHttpClient.h>

#include "UserHttp.h"

CHttpClient::CHttpClient() : m_client(std::make_unique<tznet::CHttpClient>()) {
    // The proxy of the login window's settings, as it stands when the client is made.
    m_client->SetProxy(UserProxy());
    // A server that stalls costs the caller 15 seconds at most.
    m_client->DefaultOptions().connectTimeoutMs = kConnectTimeoutMs;
    m_client->DefaultOptions().totalTimeoutMs = kTotalTimeoutMs;
}

CHttpClient::~CHttpClient() = default;

void CHttpClient::SetSecureOrLoopbackOnly(long long maxAnswerBytes) {
    m_client->DefaultOptions().secureOrLoopbackOnly = true;
    m_client->DefaultOptions().maxBodyBytes = maxAnswerBytes;
}

void CHttpClient::SetCancel(const std::atomic<bool>* cancel) {
    m_client->DefaultOptions().cancel = cancel;
}

int CHttpClient::HttpPost(const CString& url, const CString& body, CString& response) {
    return m_client->HttpPost(url, body, response);
}

int CHttpClient::ExecuteRequest(const CString& method, const CString& url, const CString& body,
                                CString& response) {
    return m_client->ExecuteRequest(method, url, body, response);
}
