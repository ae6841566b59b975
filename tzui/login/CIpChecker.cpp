/*
 * Leaves it to IsProxyAddressChar which typed characters are accepted.
 */
#include "CIpChecker.h"

#include "ProxySettingsForm.h"

BOOL CIpChecker::IsAcceptChar(UINT ch) {
    return IsProxyAddressChar(static_cast<wchar_t>(ch));
}
