/*
 * Translates errno values and getaddrinfo failures into the protocol's socket error codes in two
 * steps. The first step turns either source into a Windows Sockets number, and the second looks
 * that number up in a single table, so both sources share one set of results. A first step without
 * a counterpart gives 0, which the table does not hold, so it ends as ErrBaseSckOthers. Nothing is
 * changed between calls.
 */
#include "CSocketErrorCode.h"

#include <cerrno>
#include <netdb.h>

#include "errorcode.pb.h"

// The cases use the symbolic names because errno numbers differ between platforms, while the
// returned numbers are fixed. ECONNREFUSED, for example, gives 10061, which FromWinsock turns into
// ErrBaseSckConnRefused. An errno without a case, 0 included, gives 0.
int CSocketErrorCode::WinsockFromErrno(int err) {
    switch (err) {
        case EINTR:
            return 10004;
        case EACCES:
            return 10013;
        case EFAULT:
            return 10014;
        case EINVAL:
            return 10022;
        case EMFILE:
            return 10024;
        case EINPROGRESS:
            return 10036;
        case EALREADY:
            return 10037;
        case ENOTSOCK:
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
        // On Linux ENOTSUP has the same value, so a separate case for it would not compile there.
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
        // A socket call short of kernel memory: the same lack of buffer space.
        case ENOBUFS:
        case ENOMEM:
            return 10055;
        case EISCONN:
            return 10056;
        case ENOTCONN:
            return 10057;
        // Writing to a socket whose sending side is shut down: EPIPE here.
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
            return 0;
    }
}

// gaiError is the return value of getaddrinfo, not an errno. The second argument matters only for
// EAI_SYSTEM and should be the errno saved directly after the failed call, since later calls may
// overwrite it.
int CSocketErrorCode::WinsockFromResolver(int gaiError, int sysErrno) {
    // The resolver's failures under their Windows Sockets numbers.
    switch (gaiError) {
        case EAI_NONAME:
            return 11001;  // host not found
        case EAI_AGAIN:
            return 11002;  // try again
        case EAI_FAIL:
            return 11003;  // no recovery
#ifdef EAI_NODATA
        // The guard is needed because not every netdb.h defines this constant, and glibc does so
        // only with its GNU extensions enabled.
        case EAI_NODATA:
            return 11004;  // no data of the asked kind
#endif
        case EAI_SERVICE:
            return 10109;  // service not found
        case EAI_MEMORY:
            return 8;  // not enough memory
        // Bad hints are the socket errors of the same cause.
        case EAI_BADFLAGS:
            return 10022;
        case EAI_FAMILY:
            return 10047;
        case EAI_SOCKTYPE:
            return 10044;
        case EAI_SYSTEM:
            // The resolver reports here that the real cause is in errno: EAI_SYSTEM with ETIMEDOUT
            // gives 10060, the same as a timed-out socket call.
            return WinsockFromErrno(sysErrno);
        default:
            return 0;
    }
}

int64_t CSocketErrorCode::FromWinsock(int wsa) {
    // Each number occurs once, so the order of the rows does not matter to the search. 10067 and
    // 10091 to 10093 are not produced by the two functions above and are matched only when a
    // caller passes them in directly.
    static const struct {
        int wsa;
        tzproto::BaseErrorCode code;
    } table[] = {
        {10004, tzproto::ErrBaseSckInterrupted},
        {10013, tzproto::ErrBaseSckPermissionDenied},
        {10014, tzproto::ErrBaseSckBadAddr},
        {10022, tzproto::ErrBaseSckInvalidArgument},
        {10024, tzproto::ErrBaseSckOpenTooMuchSck},
        {10036, tzproto::ErrBaseSckOperationNowInProgress},
        {10037, tzproto::ErrBaseSckOperationHasInProgress},
        {10038, tzproto::ErrBaseSckOperationNonSck},
        {10039, tzproto::ErrBaseSckDestAddrError},
        {10040, tzproto::ErrBaseSckMsgTooLong},
        {10041, tzproto::ErrBaseSckProtocolWrongType},
        {10042, tzproto::ErrBaseSckBadProtocolOption},
        {10043, tzproto::ErrBaseSckProtocolNotSupport},
        {10044, tzproto::ErrBaseSckSckTypeError},
        {10045, tzproto::ErrBaseSckOperationError},
        {10046, tzproto::ErrBaseSckProtocolFamilyError},
        {10047, tzproto::ErrBaseSckAddrFamilyError},
        {10048, tzproto::ErrBaseSckAddrInUse},
        {10049, tzproto::ErrBaseSckAddrAssignError},
        {10050, tzproto::ErrBaseSckNetHasClosed},
        {10051, tzproto::ErrBaseSckNetUnreachable},
        {10052, tzproto::ErrBaseSckNetReset},
        {10053, tzproto::ErrBaseSckConnAbortBySoftware},
        {10054, tzproto::ErrBaseSckConnResetByPeer},
        {10055, tzproto::ErrBaseSckBufferNoEnough},
        {10056, tzproto::ErrBaseSckHasInConn},
        {10057, tzproto::ErrBaseSckNoInConn},
        {10058, tzproto::ErrBaseSckNoSndAfterSckClosed},
        {10060, tzproto::ErrBaseSckConnTimeOut},
        {10061, tzproto::ErrBaseSckConnRefused},
        {10064, tzproto::ErrBaseSckHostIsDown},
        {10065, tzproto::ErrBaseSckNoRouteToHost},
        {10067, tzproto::ErrBaseSckTooManyProcesses},
        {10091, tzproto::ErrBaseSckNetSubSystemUnavailable},
        {10092, tzproto::ErrBaseSckWinsockVersionOutRange},
        {10093, tzproto::ErrBaseSckWSAStartupNotPerformSucc},
        {11001, tzproto::ErrBaseSckHostNotFound},
        {11002, tzproto::ErrBaseSckNoAuthorHostNotFound},
    };
    for (const auto& e : table)
        if (e.wsa == wsa) return e.code;
    // Reached by 0 and by numbers without a row. Of the resolver's results these are 8, 10109,
    // 11003 and 11004, so EAI_MEMORY, EAI_SERVICE, EAI_FAIL and EAI_NODATA cannot be told apart
    // afterwards.
    return tzproto::ErrBaseSckOthers;
}

// Meant for a call that has failed: an errno of 0 gives ErrBaseSckOthers, not a code for success.
int64_t CSocketErrorCode::FromErrno(int err) {
    return FromWinsock(WinsockFromErrno(err));
}

// The same holds for a gaiError of 0, getaddrinfo's success value, so success has to be ruled out
// before the call. EAI_NONAME goes through 11001 to ErrBaseSckHostNotFound.
int64_t CSocketErrorCode::FromResolver(int gaiError, int sysErrno) {
    return FromWinsock(WinsockFromResolver(gaiError, sysErrno));
}
