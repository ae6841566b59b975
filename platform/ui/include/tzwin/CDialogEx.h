// A dialog with a settable background colour.
#pragma once

#include <tzwin/CDialog.h>

class CDialogEx : public CDialog {
    DECLARE_DYNAMIC(CDialogEx)
public:
    CDialogEx() = default;
    explicit CDialogEx(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialog(nIDTemplate, pParent) {}
    void SetBackgroundColor(COLORREF color, BOOL bRepaint = TRUE);

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    // A separate flag is needed because m_back's initial 0 is itself a valid colour, black, and
    // cannot mean that none was set.
    bool m_hasBack = false;
    COLORREF m_back = 0;
};
