/*
 * Maps errno values and getaddrinfo failures to Windows Sockets numbers, or to kStatusSystem when
 * the lookup gives 0.
 */
#include "CSockError.h"

#include "proto/CSocketErrorCode.h"

int CSockError::FromErrno(int err) {
    int wsa = CSocketErrorCode::WinsockFromErrno(err);
    return wsa != 0 ? wsa : kStatusSystem;
}

int CSockError::FromResolver(int gaiError, int sysErrno) {
    int wsa = CSocketErrorCode::WinsockFromResolver(gaiError, sysErrno);
    return wsa != 0 ? wsa : kStatusSystem;
}
