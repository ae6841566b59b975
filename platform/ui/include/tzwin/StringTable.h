// String resources, registered in code per module like the dialog templates; looked up in the
// module of the current tzwin::ResourceScope.
#pragma once

#include <tzbase/Windows.h>

namespace tzwin {
void RegisterString(const char* module, UINT id, const CString& text);
}  // namespace tzwin

// FALSE (and an empty string) when the module has no such string.
BOOL AfxLoadString(UINT nID, CString& rString);
// Copies at most nBufferMax - 1 characters and a terminating zero; returns the characters copied.
int LoadString(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int nBufferMax);
inline int LoadStringW(HINSTANCE h, UINT id, LPWSTR buf, int n) {
    return LoadString(h, id, buf, n);
}
