// Socket failures in the numbering of Windows Sockets, and the local error codes of answers.
#pragma once

class CSockError {
public:
    static constexpr int kNotConnected = 10057;
    static constexpr int kAborted = 10053;
    static constexpr int kTimedOut = 10060;
    static constexpr int kRefused = 10061;
    static constexpr int kHostNotFound = 11001;
    static constexpr int kTryAgain = 11002;
    static constexpr int kStatusPeerClosed = 60001;  // the peer closed the connection
    static constexpr int kStatusBadFrame = 6001;     // a frame too long, or a stream out of step

    // A Linux errno as the Windows Sockets error it stands for (10000 + errno when none does).
    static int FromErrno(int err);
    // A getaddrinfo result (EAI_*) as a Windows Sockets error.
    static int FromResolver(int eai);
    // The code (101-140) of a local error answer for a status.
    static int LocalCode(int wsa);
};
