/*
 * Start-up calls that register nothing; one only checks its argument's size.
 */
#include <tzwin/AppStartup.h>

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    return picce && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}

void AfxEnableControlContainer(void*) {}
