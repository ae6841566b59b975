// Start-up calls of the Windows frameworks that have nothing to do here, kept as hooks.
#pragma once

#include <tzbase/WinTypes.h>

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
};
typedef WSADATA* LPWSADATA;

// 0 on success (the version is recorded in *data); the failure code set by the test hook otherwise.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();

namespace tzbase {
// Test hook: while non-zero, WSAStartup fails with this code.
void SetWsaStartupFailure(int errorCode);
}  // namespace tzbase
