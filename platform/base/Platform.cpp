/*
 * Stands in for the Winsock start and stop calls on POSIX: startup fills in the caller's record
 * and reports success, unless a failure code was stored beforehand to make it fail.
 */
#include <tzbase/Platform.h>

#include <atomic>
#include <cstring>

namespace {
std::atomic<int> g_wsaFailure{0};
}

int WSAStartup(WORD versionRequested, LPWSADATA data) {
    // A stored non-zero code is returned before the record is touched.
    if (int failure = g_wsaFailure.load()) return failure;
    if (data) {
        memset(data, 0, sizeof(*data));
        data->wVersion = versionRequested;
        data->wHighVersion = versionRequested;
        strcpy(data->szDescription, "POSIX sockets");
        strcpy(data->szSystemStatus, "Running");
    }
    return 0;
}

int WSACleanup() {
    return 0;
}

namespace tzbase {
void SetWsaStartupFailure(int errorCode) {
    g_wsaFailure.store(errorCode);
}
}  // namespace tzbase
