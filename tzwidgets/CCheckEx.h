// A check box or radio drawn with images: the image at the left, vertically centred, the label
// 4 px after it. A click toggles the value and sends 2124 (new state, index); a radio group's
// exclusivity is the parent's. Without images a plain box with a tick is drawn.
#pragma once

#include <tzwin/CWnd.h>
#include <tzwin/Gdiplus.h>

class CCheckEx : public CWnd {
    DECLARE_DYNAMIC(CCheckEx)
public:
    CCheckEx();
    ~CCheckEx() override;

    using CWnd::Create;
    virtual BOOL Create(CWnd* pParent, UINT nID);
    void SetIndex(int index) { m_nIndex = index; }
    // A null image keeps the current one.
    void SetImageEx(Gdiplus::Image* unchecked, Gdiplus::Image* checked,
                    Gdiplus::Image* uncheckedDisabled = nullptr,
                    Gdiplus::Image* checkedDisabled = nullptr);
    void SetBkColorEx(COLORREF c);
    using CWnd::SetFont;
    void SetFont(const LOGFONTW& font);
    void SetString(const CString& label);
    // 1 checked, 0 not; repaints and notifies nobody.
    void SetValue(int value);
    int GetValue() const { return m_bChecked ? 1 : 0; }

    int m_nIndex = 0;
    COLORREF m_clrText;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnEnable(BOOL bEnable) override;
    DECLARE_MESSAGE_MAP()

private:
    Gdiplus::Image* m_images[4] = {nullptr, nullptr, nullptr, nullptr};
    COLORREF m_clrBk;
    LOGFONTW m_font;
    CString m_strLabel;
    bool m_bChecked = false;
    bool m_bDown = false;
};
