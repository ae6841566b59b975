#pragma once

#include <cstdint>

// The error codes 101 to 140 of a failed market-data connection. A failure is known by its
// Windows Sockets error number, which the system's own causes (an errno value of a socket call,
// or a resolver result) are turned into first; the code follows from that number.
class CSocketErrorCode {
public:
    // The Windows Sockets error an errno value stands for; 0 when none does.
    static int WinsockFromErrno(int err);
    // The Windows Sockets error of a getaddrinfo result; with EAI_SYSTEM the cause is sysErrno.
    // 0 when none fits.
    static int WinsockFromResolver(int gaiError, int sysErrno);
    // The code (101-138) of a Windows Sockets error; 140 for any other number.
    static int64_t FromWinsock(int wsa);

    static int64_t FromErrno(int err);
    static int64_t FromResolver(int gaiError, int sysErrno);
};
