/*
 * Fallback without a text: it empties the buffer and returns FALSE.
 */
#include <tzbase/CException.h>

BOOL CException::GetErrorMessage(LPWSTR buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (buffer && maxChars) buffer[0] = 0;
    return FALSE;
}
