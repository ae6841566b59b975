// CAccelerators: the main window's keyboard accelerators, built from the short-key file. A key
// item named F1 to F12, or Ctrl+ with a letter, a digit or F1 to F12 ("Ctrl+K"), becomes an
// accelerator; choosing it runs the item's command as the
// keyboard wizard would: a text command through the command centre, or a JSON step laid over
// the current step (a new history entry when the item may go back, else written over it).
//
// Threads: the UI thread (the window that owns it).
#pragma once

#include <vector>

#include <tzwin/Afx.h>

#include "ShortKeyItems.h"

class CAccelerators {
public:
    // Command ids of the accelerators: kFirstCommand + the item's index among the bound ones.
    static constexpr WORD kFirstCommand = 40000;

    CAccelerators();
    ~CAccelerators();
    CAccelerators(const CAccelerators&) = delete;
    CAccelerators& operator=(const CAccelerators&) = delete;

    // Builds the table; answers the number of bound keys (0 also when the file is missing).
    int Init();
    // Init over the items given (the short-key file's, or a test's).
    int Init(const std::vector<ShortKeyItem>& items);
    int UnInit();
    // Non-zero when the message was an accelerator key and WM_COMMAND went to hWnd.
    int Translate(HWND hWnd, MSG* pMsg);
    int Translate(CWnd* pWnd, MSG* pMsg) {
        return Translate(pWnd ? pWnd->GetSafeHwnd() : nullptr, pMsg);
    }
    // Non-zero when the WM_COMMAND came from one of these accelerators and was carried out.
    int Process(WPARAM wParam, LPARAM lParam);

    // The virtual key of a key name ("F1" to "F12", any case), 0 for others.
    static UINT VirtualKeyOf(const std::string& keyName);
    // The key and modifier flags (FVIRTKEY, with FCONTROL for "Ctrl+") of a key chord name;
    // false when the name is no chord ("06", "F13", "Ctrl+").
    static bool KeyChordOf(const std::string& keyName, WORD* key, BYTE* flags);
    // Runs a short-key command (text or JSON step); false when it did nothing.
    static bool RunShortKey(const ShortKeyItem& item);

private:
    HACCEL m_hAccel = nullptr;
    std::vector<ShortKeyItem> m_bound;
};
