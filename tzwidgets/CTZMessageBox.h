// The program's skinned modal message box. Callable from any thread: the box is shown on the UI
// thread and the caller waits for the pressed button's id (IDOK, or IDCANCEL, also for the close
// button and Escape). Type: 0 OK only, 1 OK and Cancel, 0x30 added for the warning look (49).
// Texts may hold line breaks. The caption defaults to "提示".
#pragma once

#include <tzbase/Windows.h>

class CWnd;

int CTZMessageBox(const CString& text);
int CTZMessageBox(const CString& text, const CString& caption, UINT type);
int CTZMessageBox(CWnd* pOwner, const CString& text, const CString& caption, UINT type);
