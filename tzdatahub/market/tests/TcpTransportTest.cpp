// The market side's TCP transport against a bare loopback peer: frames of every size, read in
// blocks, arrive whole and in order, and every batch ends before the reader waits.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include <tztesting/Recorder.h>

#include "CTcpTransport.h"
#include "common/SimFrame.h"

namespace {

// A listening socket on a free loopback port that accepts one peer.
class Peer {
public:
    Peer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 1);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~Peer() {
        if (m_fd >= 0) ::close(m_fd);
        ::close(m_listen);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    bool Accept() { return (m_fd = ::accept(m_listen, nullptr, nullptr)) >= 0; }
    bool Write(const std::string& bytes) {
        return SimFrame::WriteAll(m_fd, bytes.data(), bytes.size());
    }

private:
    int m_listen = -1;
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace

TEST(TcpTransport, FramesOfEverySizeArriveWholeAndInOrder) {
    const size_t kBlock = 256 * 1024;  // the reader's block
    const size_t sizes[] = {1, 100, kBlock - 4, kBlock - 3, kBlock, kBlock + 1, 3 * kBlock + 7,
                            5, 2};
    std::vector<std::string> bodies;
    std::string stream;
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {
        std::string body(sizes[i], '\0');
        for (size_t j = 0; j < body.size(); ++j) body[j] = char('a' + (i * 7 + j) % 26);
        bodies.push_back(body);
        stream += SimFrame::Encode(body);
    }
    tztesting::Recorder<std::string> frames;
    std::atomic<size_t> seen{0}, atBatchEnd{0};
    auto add = frames.Adder();
    CTcpTransport tcp(
        CTcpTransport::Options{},
        [&](std::string& body) {
            ++seen;
            add(body);
            return true;
        },
        [](int) {},
        [&] {
            // Once the reader waits, every frame written so far was handed over.
            atBatchEnd = seen.load();
        });
    Peer peer;
    ASSERT_EQ(tcp.Connect(peer.Address()), 0);
    ASSERT_TRUE(peer.Accept());
    // In one write, and again cut into pieces that split prefixes and bodies.
    ASSERT_TRUE(peer.Write(stream));
    ASSERT_TRUE(frames.WaitFor(bodies.size()));
    ASSERT_TRUE(tztesting::Eventually([&] { return atBatchEnd.load() == bodies.size(); }));
    for (size_t at = 0; at < stream.size(); at += 3001)
        ASSERT_TRUE(peer.Write(stream.substr(at, 3001)));
    ASSERT_TRUE(frames.WaitFor(2 * bodies.size()));
    auto got = frames.Items();
    ASSERT_EQ(got.size(), 2 * bodies.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], bodies[i % bodies.size()])
            << "frame " << i << " of " << sizes[i % bodies.size()];
    tcp.Close();
}
