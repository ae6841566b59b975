// The soft keyboard: a top-most popup of ten digit keys, shuffled at each creation, and a
// backspace key, typing into one target window. The digit order and the key effect are
// SoftKeyboardLayout's; this class is the window around them. A CEditEx target is typed into
// through its real text (GetText, SetInputString), so a password edit gets the digits and not
// its mask; any other target through its window text.
//
// Threads: the UI thread only. Ownership: held by value by its host; the window is destroyed with
// its owner. The host sets the target before showing the keypad.
#pragma once

#include "SoftKeyboardLayout.h"

#include <tzwin/Afx.h>

#include <array>

class CSoftKeyboard : public CWnd {
public:
    static constexpr int kWidth = 94;
    static constexpr int kHeight = 126;

    explicit CSoftKeyboard(SoftKeyboardLayout::Random random = &SoftKeyboardLayout::SystemRandom);
    ~CSoftKeyboard() override;

    // Creates the hidden popup and its keys with the parent's font, shuffles the digits.
    BOOL Create(HWND parent);

    void SetTarget(HWND target) { m_hTarget = target; }
    HWND GetTarget() const { return m_hTarget; }
    // id 1001..1011; null outside.
    CButton* GetKey(int id);
    // Types the key's caption into the target (nothing without an enabled target).
    void OnKey(UINT id);

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnKeyKillFocus(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    HWND m_hTarget = nullptr;
    std::array<CButton, 11> m_keys;
    SoftKeyboardLayout::Random m_random;
};
