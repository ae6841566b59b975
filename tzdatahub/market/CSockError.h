// The statuses of the market-data connection: Windows Sockets error numbers, and the
// connection's own failures that have none.
#pragma once

class CSockError {
public:
    static constexpr int kNotConnected = 10057;
    static constexpr int kAborted = 10053;
    static constexpr int kTimedOut = 10060;
    static constexpr int kRefused = 10061;
    static constexpr int kHostNotFound = 11001;
    static constexpr int kStatusPeerClosed = 60001;  // the peer closed the connection
    static constexpr int kStatusBadFrame = 6001;     // a frame too long, or a stream out of step
    static constexpr int kStatusSystem = 60002;  // a system error with no Windows Sockets number

    // The status of a failed socket call.
    static int FromErrno(int err);
    // The status of a failed getaddrinfo.
    static int FromResolver(int gaiError, int sysErrno);
};
