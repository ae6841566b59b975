// Push buttons, check boxes and radio buttons over Qt buttons; BS_OWNERDRAW buttons are drawn
// by their owner (WM_DRAWITEM, reflected to DrawItem when the owner does not handle it).
// Notifications to the parent: BN_CLICKED; with BS_NOTIFY also BN_DOUBLECLICKED (after the
// BN_CLICKED of the first click) and BN_SETFOCUS/BN_KILLFOCUS.
#pragma once

#include <tzwin/CWnd.h>

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    ~CButton() override;

    BOOL Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    // Owner-drawn buttons: called when the owner leaves WM_DRAWITEM to the default processing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnPaint() override;
    const tzwin::NativeControl* GetNativeControl() const override;

private:
    struct Native;  // makes the Qt control
    void NotifyParent(UINT code);
    bool OwnerDraw() const;
    bool m_doublePending = false;
    bool m_pressed = false;
    int m_check = 0;
};
