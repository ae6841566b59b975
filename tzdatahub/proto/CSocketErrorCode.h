#pragma once

#include <cstdint>

// The error codes 101 to 140 of a failed market-data connection, from the system's own causes:
// an errno value of a socket call, or a resolver (getaddrinfo) result.
class CSocketErrorCode {
public:
    static int64_t FromErrno(int err);
    // gaiError is getaddrinfo's result; with EAI_SYSTEM the cause is sysErrno.
    static int64_t FromResolver(int gaiError, int sysErrno);
};
