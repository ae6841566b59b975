#include "CZmqTransport.h"

#include <zmq.h>

CZmqTransport::CZmqTransport(MessageHandler onMessage) : m_onMessage(std::move(onMessage)) {}

CZmqTransport::~CZmqTransport() {
    Stop();
}

void CZmqTransport::Start(const std::string& ip, int port) {
    if (m_running) return;
    m_ctx = zmq_ctx_new();
    m_sock = zmq_socket(m_ctx, ZMQ_DEALER);
    int linger = 0, immediate = 1, reconnectMax = 5000;
    zmq_setsockopt(m_sock, ZMQ_LINGER, &linger, sizeof linger);
    zmq_setsockopt(m_sock, ZMQ_IMMEDIATE, &immediate, sizeof immediate);
    zmq_setsockopt(m_sock, ZMQ_RECONNECT_IVL_MAX, &reconnectMax, sizeof reconnectMax);
    if (port > 0 && port <= 65535 && !ip.empty()) {
        std::string ep = "tcp://" + ip + ":" + std::to_string(port);
        zmq_connect(m_sock, ep.c_str());
    }
    m_running = true;
    m_thread = std::thread([this] { Loop(); });
}

void CZmqTransport::Stop() {
    if (!m_running.exchange(false)) return;
    if (m_thread.joinable()) m_thread.join();
    zmq_close(m_sock);
    zmq_ctx_term(m_ctx);
    m_sock = m_ctx = nullptr;
}

bool CZmqTransport::Send(const std::string& payload) {
    std::lock_guard<std::mutex> g(m_sockLock);
    if (!m_sock) return false;
    return zmq_send(m_sock, payload.data(), payload.size(), ZMQ_DONTWAIT) == int(payload.size());
}

void CZmqTransport::Loop() {
    while (m_running) {
        std::vector<std::string> messages;
        {
            std::lock_guard<std::mutex> g(m_sockLock);
            zmq_pollitem_t item{m_sock, 0, ZMQ_POLLIN, 0};
            if (zmq_poll(&item, 1, 10) > 0) {
                for (;;) {
                    std::vector<std::string> parts;
                    int more = 0;
                    bool got = false;
                    do {
                        zmq_msg_t m;
                        zmq_msg_init(&m);
                        if (zmq_msg_recv(&m, m_sock, ZMQ_DONTWAIT) < 0) {
                            zmq_msg_close(&m);
                            break;
                        }
                        got = true;
                        parts.emplace_back(static_cast<char*>(zmq_msg_data(&m)), zmq_msg_size(&m));
                        more = zmq_msg_more(&m);
                        zmq_msg_close(&m);
                    } while (more);
                    if (!got) break;
                    // One message part is one envelope; anything else is not ours.
                    if (parts.size() == 1) messages.push_back(std::move(parts.front()));
                }
            }
        }
        for (auto& m : messages) m_onMessage(m);
        if (messages.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
