/*
 * Pins the numeric codes that CSocketErrorCode gives for errno values, getaddrinfo results and
 * Windows Sockets numbers. The three sources share one code range from 101 to 140, where 140 is
 * the catch-all for causes without a code of their own. A resolver result of EAI_SYSTEM defers to
 * the errno passed beside it, so it runs into the errno mapping. The Winsock direction uses 0 for
 * "no number", and FromWinsock turns that 0 back into 140.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <netdb.h>

#include "proto/CSocketErrorCode.h"

namespace {

TEST(SocketErrorCodeTest, ErrnoValuesMapToTheirCodes) {
    // Two pairs share a code: ENOBUFS with ENOMEM (125) and ESHUTDOWN with EPIPE (128). EAGAIN,
    // ENOENT, 0 and -1 fall through to 140.
    const struct {
        int err;
        int64_t code;
    } cases[] = {
        {EINTR, 101},
        {EACCES, 102},
        {EFAULT, 103},
        {EINVAL, 104},
        {EMFILE, 105},
        {EINPROGRESS, 106},
        {EALREADY, 107},
        {ENOTSOCK, 108},
        {EDESTADDRREQ, 109},
        {EMSGSIZE, 110},
        {EPROTOTYPE, 111},
        {ENOPROTOOPT, 112},
        {EPROTONOSUPPORT, 113},
        {ESOCKTNOSUPPORT, 114},
        {EOPNOTSUPP, 115},
        {EPFNOSUPPORT, 116},
        {EAFNOSUPPORT, 117},
        {EADDRINUSE, 118},
        {EADDRNOTAVAIL, 119},
        {ENETDOWN, 120},
        {ENETUNREACH, 121},
        {ENETRESET, 122},
        {ECONNABORTED, 123},
        {ECONNRESET, 124},
        {ENOBUFS, 125},
        {ENOMEM, 125},
        {EISCONN, 126},
        {ENOTCONN, 127},
        {ESHUTDOWN, 128},
        {EPIPE, 128},
        {ETIMEDOUT, 129},
        {ECONNREFUSED, 130},
        {EHOSTDOWN, 131},
        {EHOSTUNREACH, 132},
        {EAGAIN, 140},
        {ENOENT, 140},
        {0, 140},
        {-1, 140},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSocketErrorCode::FromErrno(c.err), c.code) << "errno " << c.err;
    }
}

TEST(SocketErrorCodeTest, ResolverResults) {
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_NONAME, 0), 137);
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_AGAIN, 0), 138);
    // The second argument counts here: ECONNREFUSED gives 130, as it does through FromErrno.
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_SYSTEM, ECONNREFUSED), 130);
    // Bad hints are the socket errors of the same cause, not "other".
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_BADFLAGS, 0), 104);
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_FAMILY, 0), 117);
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_SOCKTYPE, 0), 114);
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_FAIL, 0), 140);
    // Unlike errno ENOMEM, which gives 125, the resolver's own memory failure is 140.
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_MEMORY, 0), 140);
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_SERVICE, 0), 140);
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_NODATA, 0), 140);
    EXPECT_EQ(CSocketErrorCode::FromResolver(EAI_SYSTEM, ENAMETOOLONG), 140);
}

TEST(SocketErrorCodeTest, WinsockNumbers) {
    // The errno and resolver causes keep their Windows Sockets number; none gives 0.
    EXPECT_EQ(CSocketErrorCode::WinsockFromErrno(ECONNREFUSED), 10061);
    // EPIPE has no Winsock number of its own and takes that of a shut-down socket, matching the
    // shared code 128.
    EXPECT_EQ(CSocketErrorCode::WinsockFromErrno(EPIPE), 10058);
    EXPECT_EQ(CSocketErrorCode::WinsockFromErrno(ENAMETOOLONG), 0);
    EXPECT_EQ(CSocketErrorCode::WinsockFromResolver(EAI_NONAME, 0), 11001);
    // EAI_FAIL keeps its own number here although its code is only the general 140, so the number
    // tells more than the code.
    EXPECT_EQ(CSocketErrorCode::WinsockFromResolver(EAI_FAIL, 0), 11003);
    EXPECT_EQ(CSocketErrorCode::WinsockFromResolver(EAI_SYSTEM, ETIMEDOUT), 10060);
    // Numbers no errno reaches still have their codes; unlisted ones give 140.
    const struct {
        int wsa;
        int64_t code;
    } cases[] = {
        {10067, 133}, {10091, 134}, {10092, 135}, {10093, 136}, {11001, 137},
        {11002, 138}, {10094, 140}, {11003, 140}, {0, 140},     {60001, 140},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSocketErrorCode::FromWinsock(c.wsa), c.code) << "error " << c.wsa;
    }
}

}  // namespace
