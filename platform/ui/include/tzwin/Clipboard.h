// Clipboard text. CF_TEXT is "ANSI" text, i.e. GBK bytes; CF_UNICODETEXT wide text. Memory
// blocks come from GlobalAlloc and are read with GlobalLock/GlobalUnlock.
#pragma once

#include <tzwin/Messages.h>

typedef HANDLE HGLOBAL;
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT uFlags, size_t dwBytes);
void* GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
HGLOBAL GlobalFree(HGLOBAL hMem);
size_t GlobalSize(HGLOBAL hMem);

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// The block stays owned by the clipboard (valid until the clipboard changes or closes).
HANDLE GetClipboardData(UINT uFormat);
// Takes ownership of hMem.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
