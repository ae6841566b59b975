/*
 * A bar's values go into the item's calculator, which is handed back before the repaint is asked
 * for, so that painting finds the new figures. SetKlineInfo may come before the window exists;
 * then nothing is invalidated.
 */
#include "CQuoteKlineInfoWnd.h"

#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CQuoteKlineInfoWnd, CInfoItem)
END_MESSAGE_MAP()

CQuoteKlineInfoWnd::CQuoteKlineInfoWnd(int) {
    m_nDataType = DrawContext::KlineInfoPanel;
    m_bkColor = TzCfg().GetColor("bg8");
}

void CQuoteKlineInfoWnd::SetKlineInfo(KlineInfo info) {
    auto calc = GetCalculator();
    info.Apply(*calc);
    SetCalculator(calc);
    if (GetSafeHwnd()) InvalidateRect(nullptr, TRUE);
}

void CQuoteKlineInfoWnd::DragParent(CWnd* item, CPoint point) {
    if (CWnd* parent = item->GetParent())
        parent->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CQuoteKlineInfoWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    DragParent(this, point);
    CInfoItem::OnLButtonDown(nFlags, point);
}
