// The HTTP key service of the local service: POST /key?token=<login token> answers a JSON object
// with "code" (0 = success), "message" and "result" holding the AES "key" and "ivParameter" of
// that token, from the key store the trade server shares. Beside it, when an upload store is
// given, POST /upload takes the crash report program's multipart form (SimCrashUploads); with
// pages set, it serves them on the same port (GET of any other path). Each connection is served
// on a thread of its own, so that a browser's idle connections hold nothing up.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "SimCrashUploads.h"
#include "SimKeyStore.h"
#include "SimThirdLogin.h"
#include "SimUpdateFiles.h"

class SimWebPages;

class SimKeyService {
public:
    explicit SimKeyService(std::shared_ptr<SimKeyStore> keys);
    ~SimKeyService();
    SimKeyService(const SimKeyService&) = delete;
    SimKeyService& operator=(const SimKeyService&) = delete;

    // Where POST /upload keeps what it receives; without it the path is unknown (404). Set before
    // Start.
    void SetUploads(std::shared_ptr<SimCrashUploads> uploads) { m_uploads = std::move(uploads); }
    void SetUpdates(std::shared_ptr<SimUpdateFiles> updates) { m_updates = std::move(updates); }
    void SetThirdLogin(std::shared_ptr<SimThirdLogin> login) { m_thirdLogin = std::move(login); }
    // "http://127.0.0.1:<port>/update/" and ".../thirdlogin/rsp".
    std::string UpdateUrl() const;
    std::string ThirdLoginUrl() const;
    // The address of the upload ("http://127.0.0.1:<port>/upload").
    std::string UploadUrl() const;

    // Listens on 127.0.0.1:port (0 picks a free port).
    bool Start(uint16_t port);
    void Stop();
    uint16_t Port() const { return m_port; }
    std::string Url() const;
    // Every answer refuses (code 1) while on.
    void Refuse(bool on) { m_refuse = on; }
    // The pages served beside the key (before Start).
    void SetPages(std::shared_ptr<SimWebPages> pages) { m_pages = std::move(pages); }
    uint64_t Requests() const { return m_requests.load(); }

    // The JSON answer for a request target such as "/key?token=abc".
    std::string Answer(const std::string& method, const std::string& target, int* status);

private:
    void Loop();
    void Serve(int fd);

    std::shared_ptr<SimKeyStore> m_keys;
    std::shared_ptr<SimCrashUploads> m_uploads;
    std::shared_ptr<SimWebPages> m_pages;
    struct Connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_connectionsMutex;
    std::vector<Connection> m_connections;  // the finished ones joined at the next accept
    std::shared_ptr<SimUpdateFiles> m_updates;
    std::shared_ptr<SimThirdLogin> m_thirdLogin;
    std::atomic<int> m_listenFd{-1};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_refuse{false};
    std::atomic<uint64_t> m_requests{0};
    uint16_t m_port = 0;
    std::thread m_thread;
};
