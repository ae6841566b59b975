#include "CSockError.h"

#include <cerrno>
#include <netdb.h>

int CSockError::FromErrno(int err) {
    switch (err) {
        case EINTR:
            return 10004;
        case EACCES:
        case EPERM:
            return 10013;
        case EFAULT:
            return 10014;
        case EINVAL:
            return 10022;
        case EMFILE:
        case ENFILE:
            return 10024;
        case EINPROGRESS:
            return 10036;
        case EALREADY:
            return 10037;
        case ENOTSOCK:
        case EBADF:
            return 10038;
        case EDESTADDRREQ:
            return 10039;
        case EMSGSIZE:
            return 10040;
        case EPROTOTYPE:
            return 10041;
        case ENOPROTOOPT:
            return 10042;
        case EPROTONOSUPPORT:
            return 10043;
        case ESOCKTNOSUPPORT:
            return 10044;
        case EOPNOTSUPP:
            return 10045;
        case EPFNOSUPPORT:
            return 10046;
        case EAFNOSUPPORT:
            return 10047;
        case EADDRINUSE:
            return 10048;
        case EADDRNOTAVAIL:
            return 10049;
        case ENETDOWN:
            return 10050;
        case ENETUNREACH:
            return 10051;
        case ENETRESET:
            return 10052;
        case ECONNABORTED:
            return 10053;
        case ECONNRESET:
            return 10054;
        case ENOBUFS:
        case ENOMEM:
            return 10055;
        case EISCONN:
            return 10056;
        case ENOTCONN:
            return 10057;
        case ESHUTDOWN:
        case EPIPE:
            return 10058;
        case ETIMEDOUT:
            return 10060;
        case ECONNREFUSED:
            return 10061;
        case EHOSTDOWN:
            return 10064;
        case EHOSTUNREACH:
            return 10065;
        default:
            return 10000 + err;
    }
}

int CSockError::FromResolver(int eai) {
    switch (eai) {
        case EAI_AGAIN:
            return kTryAgain;
        case EAI_SYSTEM:
            return FromErrno(errno);
        default:
            return kHostNotFound;
    }
}

int CSockError::LocalCode(int wsa) {
    static const struct {
        int wsa;
        int code;
    } table[] = {
        {10004, 101}, {10013, 102}, {10014, 103}, {10022, 104}, {10024, 105}, {10036, 106},
        {10037, 107}, {10038, 108}, {10039, 109}, {10040, 110}, {10041, 111}, {10042, 112},
        {10043, 113}, {10044, 114}, {10045, 115}, {10046, 116}, {10047, 117}, {10048, 118},
        {10049, 119}, {10050, 120}, {10051, 121}, {10052, 122}, {10053, 123}, {10054, 124},
        {10055, 125}, {10056, 126}, {10057, 127}, {10058, 128}, {10060, 129}, {10061, 130},
        {10064, 131}, {10065, 132}, {10067, 133}, {10091, 134}, {10092, 135}, {10093, 136},
        {11001, 137}, {11002, 138},
    };
    for (auto& e : table)
        if (e.wsa == wsa) return e.code;
    return 140;
}
