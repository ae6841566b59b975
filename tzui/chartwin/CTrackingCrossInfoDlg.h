// The floating window beside a chart that shows the values of the bar or minute under the
// cross-hair. The charts' cross-hair painters hand the bar (or minute) over in the process-wide
// slots and send "tracecrossinfoDlg" with "Status" "Open"; the charts send "Close" when they
// hide their cross-hair; the K-line main window sends an empty "Status" after a period change.
// The close button tells the chart ("klineWnd" or "quoteMinWnd") to hide its cross-hair.
//
// Threads: UI thread only (the commands arrive synchronously from the painters and windows).
// Ownership: the dialog owns its two items and its close button.
#pragma once

#include "CQuoteKlineInfoWnd.h"
#include "CQuoteMinInfoWnd.h"

#include <tzwin/Afx.h>

#include <memory>
#include <string>
#include <vector>

class CTZButton;

class CTrackingCrossInfoDlg : public CDialog {
public:
    enum { IDD = 2007 };

    explicit CTrackingCrossInfoDlg(UINT nIDTemplate = IDD, CWnd* pParent = nullptr);
    ~CTrackingCrossInfoDlg() override;

    bool GetMessageFromCenter(std::string target, std::string params);
    void SetKlineInfo(const std::string& contract);
    void SetMinInfo(const std::string& contract);
    // The client rectangle less its one-pixel frame.
    void GetClientRect(LPRECT rect) const;

    bool IsKlineShown() const { return m_bKlineShown; }
    CQuoteKlineInfoWnd* GetKlineItem() const { return m_pKlineInfo.get(); }
    CQuoteMinInfoWnd* GetMinItem() const { return m_pMinInfo.get(); }
    CTZButton* GetCloseButton() const { return m_pCloseBtn.get(); }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    LRESULT OnSswmSsbuttonexButtondown(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Width 80 and the height the layout's variant for the condition gives (0 without one),
    // plus the 12 pixels of the close button's strip.
    void SizeForLayout(int layoutId, const std::string& condition);
    // A hidden dialog shows without taking the focus, with one item shown and the other hidden,
    // sized for the shown item's layout; a shown dialog stays as it is.
    void OpenWithItem(CWnd* shown, CWnd* hidden, int layoutId, const std::string& condition);

    COLORREF m_clrBorder;
    COLORREF m_clrBack;
    std::vector<Gdiplus::Image*> m_vecImages;
    std::unique_ptr<CTZButton> m_pCloseBtn;
    std::unique_ptr<CQuoteKlineInfoWnd> m_pKlineInfo;
    std::unique_ptr<CQuoteMinInfoWnd> m_pMinInfo;
    bool m_bKlineShown = false;
    bool m_bRegistered = false;
};
