/*
 * Turns bodies into length-prefixed frames and back, and moves exact byte counts over a blocking
 * socket. The two socket helpers loop because one recv or send may handle only part of the bytes.
 */
#include "SimFrame.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/types.h>

// Most significant byte first: length 258 becomes 00 00 01 02.
std::string SimFrame::Prefix(uint32_t length) {
    std::string p(4, '\0');
    p[0] = static_cast<char>((length >> 24) & 0xff);
    p[1] = static_cast<char>((length >> 16) & 0xff);
    p[2] = static_cast<char>((length >> 8) & 0xff);
    p[3] = static_cast<char>(length & 0xff);
    return p;
}

std::string SimFrame::Encode(const std::string& body) {
    return Prefix(static_cast<uint32_t>(body.size())) + body;
}

uint32_t SimFrame::DecodePrefix(const unsigned char* four) {
    return (uint32_t(four[0]) << 24) | (uint32_t(four[1]) << 16) | (uint32_t(four[2]) << 8) |
           uint32_t(four[3]);
}

bool SimFrame::ReadExact(int fd, void* buf, size_t n) {
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        ssize_t r = ::recv(fd, p, n, 0);
        // Zero means the peer closed, perhaps halfway, so after a false the buffer may be partly
        // filled.
        if (r == 0) return false;
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool SimFrame::WriteAll(int fd, const void* buf, size_t n) {
    const auto* p = static_cast<const char*>(buf);
    while (n > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
        ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}
