// The window of CTZMessageBox: a CPopupWindow with the text, an optional warning mark and the
// buttons of its type (low nibble 0: OK; 1: OK and Cancel; 0x30: the warning look).
//
// Test hook: a responder set with SetResponder is called on the UI thread once the box is
// shown; a non-zero answer ends the box with it (0 leaves it running, for a responder that
// clicks itself). In test mode a box without a responder is cancelled at once.
#pragma once

#include "CPopupWindow.h"
#include "CTZButton.h"

#include <functional>

class CTZMessageBoxWnd : public CPopupWindow {
    DECLARE_DYNAMIC(CTZMessageBoxWnd)
public:
    CTZMessageBoxWnd(CWnd* pOwner, const CString& text, const CString& caption, UINT type);
    ~CTZMessageBoxWnd() override;

    const CString& GetText() const { return m_strText; }
    const CString& GetCaption() const { return m_strCaption; }
    UINT GetType() const { return m_nType; }
    bool IsWarning() const { return (m_nType & 0xF0) == 0x30; }
    bool HasCancel() const { return (m_nType & 0x0F) == 1; }
    // IDOK or IDCANCEL; null when the box has no such button.
    CTZButton* GetButton(int id);

    using Responder = std::function<int(CTZMessageBoxWnd& box)>;
    static void SetResponder(Responder responder);
    static const Responder& GetResponder();

    BOOL OnInitDialog() override;

protected:
    void OnPaint() override;
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnRespond(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CRect TextRect() const;

    CString m_strText;
    CString m_strCaption;
    UINT m_nType;
    int m_nWidth = 360;
    int m_nPadX = 30;
    int m_nPadY = 24;
    int m_nGap = 12;
    CTZButton m_ok;
    CTZButton m_cancel;
};
