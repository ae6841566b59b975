#include "CSocketErrorCode.h"

#include <cerrno>
#include <netdb.h>

#include "errorcode.pb.h"

int64_t CSocketErrorCode::FromErrno(int err) {
    switch (err) {
        case EINTR:
            return tzproto::ErrBaseSckInterrupted;
        case EACCES:
            return tzproto::ErrBaseSckPermissionDenied;
        case EFAULT:
            return tzproto::ErrBaseSckBadAddr;
        case EINVAL:
            return tzproto::ErrBaseSckInvalidArgument;
        case EMFILE:
            return tzproto::ErrBaseSckOpenTooMuchSck;
        case EINPROGRESS:
            return tzproto::ErrBaseSckOperationNowInProgress;
        case EALREADY:
            return tzproto::ErrBaseSckOperationHasInProgress;
        case ENOTSOCK:
            return tzproto::ErrBaseSckOperationNonSck;
        case EDESTADDRREQ:
            return tzproto::ErrBaseSckDestAddrError;
        case EMSGSIZE:
            return tzproto::ErrBaseSckMsgTooLong;
        case EPROTOTYPE:
            return tzproto::ErrBaseSckProtocolWrongType;
        case ENOPROTOOPT:
            return tzproto::ErrBaseSckBadProtocolOption;
        case EPROTONOSUPPORT:
            return tzproto::ErrBaseSckProtocolNotSupport;
        case ESOCKTNOSUPPORT:
            return tzproto::ErrBaseSckSckTypeError;
        case EOPNOTSUPP:
            return tzproto::ErrBaseSckOperationError;
        case EPFNOSUPPORT:
            return tzproto::ErrBaseSckProtocolFamilyError;
        case EAFNOSUPPORT:
            return tzproto::ErrBaseSckAddrFamilyError;
        case EADDRINUSE:
            return tzproto::ErrBaseSckAddrInUse;
        case EADDRNOTAVAIL:
            return tzproto::ErrBaseSckAddrAssignError;
        case ENETDOWN:
            return tzproto::ErrBaseSckNetHasClosed;
        case ENETUNREACH:
            return tzproto::ErrBaseSckNetUnreachable;
        case ENETRESET:
            return tzproto::ErrBaseSckNetReset;
        case ECONNABORTED:
            return tzproto::ErrBaseSckConnAbortBySoftware;
        case ECONNRESET:
            return tzproto::ErrBaseSckConnResetByPeer;
        // A socket call short of kernel memory: the same lack of buffer space.
        case ENOBUFS:
        case ENOMEM:
            return tzproto::ErrBaseSckBufferNoEnough;
        case EISCONN:
            return tzproto::ErrBaseSckHasInConn;
        case ENOTCONN:
            return tzproto::ErrBaseSckNoInConn;
        // Writing to a socket whose sending side is shut down: EPIPE here.
        case ESHUTDOWN:
        case EPIPE:
            return tzproto::ErrBaseSckNoSndAfterSckClosed;
        case ETIMEDOUT:
            return tzproto::ErrBaseSckConnTimeOut;
        case ECONNREFUSED:
            return tzproto::ErrBaseSckConnRefused;
        case EHOSTDOWN:
            return tzproto::ErrBaseSckHostIsDown;
        case EHOSTUNREACH:
            return tzproto::ErrBaseSckNoRouteToHost;
        default:
            return tzproto::ErrBaseSckOthers;
    }
}

int64_t CSocketErrorCode::FromResolver(int gaiError, int sysErrno) {
    switch (gaiError) {
        case EAI_NONAME:
            return tzproto::ErrBaseSckHostNotFound;
        case EAI_AGAIN:
            return tzproto::ErrBaseSckNoAuthorHostNotFound;
        // The resolver reports these with the socket errors of the same cause.
        case EAI_BADFLAGS:
            return tzproto::ErrBaseSckInvalidArgument;
        case EAI_FAMILY:
            return tzproto::ErrBaseSckAddrFamilyError;
        case EAI_SOCKTYPE:
            return tzproto::ErrBaseSckSckTypeError;
        case EAI_SYSTEM:
            return FromErrno(sysErrno);
        default:
            return tzproto::ErrBaseSckOthers;
    }
}
