#include "CIpChecker.h"

BOOL CIpChecker::IsAcceptChar(UINT ch) {
    return (ch >= L'0' && ch <= L'9') || ch == L'.';
}
