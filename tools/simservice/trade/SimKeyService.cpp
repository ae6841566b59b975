#include "SimKeyService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "common/SimFrame.h"
#include "common/SimListen.h"
#include "web/SimWebPages.h"

namespace {
// Escapes only quotes and backslashes; UTF-8 bytes pass through unchanged.
std::string JsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

std::string UrlDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape needs both digits: "a%41" gives "aA", while a cut "%4" at the end is copied as
        // it stands.
        if (s[i] == '%' && i + 2 < s.size()) {
            out.push_back(static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(s[i] == '+' ? ' ' : s[i]);
        }
    }
    return out;
}
// The decoded value of name in the target's query, or empty.
std::string QueryValue(const std::string& target, const std::string& name) {
    size_t q = target.find('?');
    if (q == std::string::npos) return std::string();
    std::string query = target.substr(q + 1);
    size_t pos = 0;
    // The first pair with the name wins, and names are compared before decoding. For
    // "/key?a=1&token=x+y" the second round finds "token=" and returns "x y".
    while (pos <= query.size()) {
        size_t amp = query.find('&', pos);
        std::string pair = query.substr(pos, amp == std::string::npos ? amp : amp - pos);
        if (pair.rfind(name + "=", 0) == 0) return UrlDecode(pair.substr(name.size() + 1));
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return std::string();
}
}  // namespace

SimKeyService::SimKeyService(std::shared_ptr<SimKeyStore> keys) : m_keys(std::move(keys)) {}

SimKeyService::~SimKeyService() {
    Stop();
}

bool SimKeyService::Start(uint16_t port) {
    if (m_running) return true;
    uint16_t bound = 0;
    int fd = SimListenLoopback(port, 16, &bound);
    if (fd < 0) return false;
    // Port and socket are stored before the thread starts, because Loop polls m_listenFd at once.
    m_port = bound;
    m_listenFd = fd;
    m_running = true;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void SimKeyService::Stop() {
    // The exchange lets one caller through, so the destructor may follow an explicit Stop.
    if (!m_running.exchange(false)) return;
    // Once the accepting thread has ended, no connection can be added, so the list swapped out
    // below is complete.
    if (m_thread.joinable()) m_thread.join();
    std::vector<Connection> connections;
    {
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        connections.swap(m_connections);
    }
    for (auto& c : connections) c.thread.join();
    int fd = m_listenFd.exchange(-1);
    if (fd >= 0) ::close(fd);
}

std::string SimKeyService::UploadUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/upload";
}

std::string SimKeyService::UpdateUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/update/";
}

std::string SimKeyService::ThirdLoginUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/thirdlogin/rsp";
}

std::string SimKeyService::Url() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/key";
}

void SimKeyService::Loop() {
    while (m_running) {
        pollfd p{m_listenFd.load(), POLLIN, 0};
        // The 50 ms timeout bounds how long Loop takes to notice that Stop cleared m_running.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(m_listenFd.load(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(m_connectionsMutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            // A finished thread must still be joined before its entry goes, since destroying a
            // joinable std::thread terminates the process. done is the thread's last step, so this
            // join hardly waits.
            if (*it->done) {
                it->thread.join();
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
        // The flag is shared by thread and list entry because entries move when the vector grows
        // or erases.
        auto done = std::make_shared<std::atomic<bool>>(false);
        m_connections.push_back({std::thread([this, fd, done] {
                                     Serve(fd);
                                     ::close(fd);
                                     *done = true;
                                 }),
                                 done});
    }
}

void SimKeyService::Serve(int fd) {
    // Uploads carry a dump; the key request has no body.
    constexpr size_t kMaxBody = 64u << 20;
    // A receive that stays silent for two seconds fails, which ends an idle connection and lets
    // Stop finish joining it.
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string request;
    char buf[65536];
    size_t headerEnd = std::string::npos;
    while (headerEnd == std::string::npos && request.size() < 65536) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // A peer that closes or stalls before its head is complete gets no reply and is not
        // counted in m_requests.
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
        headerEnd = request.find("\r\n\r\n");
    }
    if (headerEnd == std::string::npos) return;
    // Keeps the line break of the last header, so that the lookup below finds an end for every
    // value.
    std::string head = request.substr(0, headerEnd + 2);
    // The name must be given in lower case. The search runs on a lowered copy, but the value is
    // cut from head at the same offsets and keeps its case.
    auto header = [&head](const std::string& name) {
        std::string lower = head;
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos) return std::string();
        // Skips the line break, the name and the colon: 2 + 14 + 1 = 17 characters for
        // "content-length".
        at += name.size() + 3;
        size_t end = head.find("\r\n", at);
        std::string value = head.substr(at, end - at);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        return value;
    };
    std::string lengthText = header("content-length");
    // A missing header gives an empty text and thus 0, so a plain GET waits for no body.
    size_t contentLength = std::strtoul(lengthText.c_str(), nullptr, 10);
    bool tooLong = contentLength > kMaxBody;
    // A client that sent this Expect header may hold its body back until the interim reply
    // arrives; without it the loop below could run into the timeout.
    if (!tooLong && contentLength > request.size() - headerEnd - 4 &&
        header("expect") == "100-continue") {
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        SimFrame::WriteAll(fd, kContinue, sizeof kContinue - 1);
    }
    while (!tooLong && request.size() < headerEnd + 4 + contentLength) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
    }
    std::string body = request.substr(headerEnd + 4);
    size_t sp1 = request.find(' ');
    size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    int status = 400;
    std::string contentType = "application/json;charset=UTF-8";
    std::string answer = "{\"code\":1,\"message\":\"bad request\"}";
    // The second space must lie inside the head, and the body must match its declared length
    // exactly. Short, overlong or oversized bodies keep the 400 prepared above.
    if (sp2 != std::string::npos && sp2 < headerEnd && !tooLong && body.size() == contentLength) {
        std::string method = request.substr(0, sp1);
        std::string target = request.substr(sp1 + 1, sp2 - sp1 - 1);
        std::string path = target.substr(0, target.find('?'));
        std::string html;
        // A handler that was not set is passed over, so its path falls through to the pages and at
        // last to Answer, which gives 404.
        if (m_uploads && path == "/upload") {
            status = 405;
            answer = "{\"code\":1,\"message\":\"POST only\"}";
            if (method == "POST")
                answer = m_uploads->Receive(header("content-type"), header("accept"), lengthText,
                                            body, &status);
        } else if (m_updates && path.rfind("/update/", 0) == 0) {
            // 8 is the length of "/update/". For "/update/a.zip?x=1" the question mark is at 13,
            // so 5 characters, "a.zip", are passed; without a query the count wraps to a huge
            // value and substr takes the rest.
            answer = m_updates->Answer(method, target.substr(8, target.find('?') - 8), &status);
            contentType = "application/octet-stream";
        } else if (m_thirdLogin && path == "/thirdlogin/rsp") {
            answer = m_thirdLogin->Answer(method, QueryValue(target, "sid"), &status);
        } else if (path != "/key" && method == "GET" && m_pages &&
                   m_pages->Answer(target, header("cookie"),
                                   "http://127.0.0.1:" + std::to_string(m_port), &html)) {
            status = 200;
            answer = html;
            contentType = "text/html;charset=UTF-8";
        } else {
            answer = Answer(method, target, &status);
        }
    }
    // Counted before the reply is written, so a client holding its answer already finds itself in
    // Requests.
    ++m_requests;
    std::string reason = status == 200   ? "OK"
                         : status == 404 ? "Not Found"
                         : status == 405 ? "Method Not Allowed"
                         : status == 500 ? "Internal Server Error"
                                         : "Bad Request";
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                        "\r\nContent-Type: " + contentType +
                        "\r\nContent-Length: " + std::to_string(answer.size()) +
                        "\r\nConnection: close\r\n\r\n" + answer;
    SimFrame::WriteAll(fd, reply.data(), reply.size());
}

std::string SimKeyService::Answer(const std::string& method, const std::string& target,
                                  int* status) {
    std::string path = target.substr(0, target.find('?'));
    if (path != "/key") {
        *status = 404;
        return "{\"code\":1,\"message\":\"not found\"}";
    }
    *status = 200;
    // Apart from an unknown path, failures travel in the JSON code under HTTP status 200.
    if (method != "POST" && method != "GET") return "{\"code\":1,\"message\":\"POST only\"}";
    std::string token = QueryValue(target, "token");
    // Checked before the key store is asked, so a refused token gets no pair made for it.
    if (m_refuse) return "{\"code\":1,\"message\":" + JsonText("服务暂不可用") + "}";
    if (token.empty()) return "{\"code\":2,\"message\":" + JsonText("token无效") + "}";
    SimKeyPair pair = m_keys->Issue(token);
    return "{\"code\":0,\"message\":" + JsonText("成功") +
           ",\"result\":{\"key\":" + JsonText(pair.key) + ",\"ivParameter\":" + JsonText(pair.iv) +
           "}}";
}
