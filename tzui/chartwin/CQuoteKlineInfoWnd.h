// The cross-hair information item of a K-line bar: the bar's values (KlineInfo) and the change
// figures derived from them in the item's calculator, painted by the information-panel painter
// from K-line layout 1 (the variant of the current K-line period). Pressing the left button on
// it drags the dialog it sits in.
//
// Threads: UI thread only.
#pragma once

#include "CInfoItem.h"
#include "KlineInfo.h"

class CQuoteKlineInfoWnd : public CInfoItem {
public:
    explicit CQuoteKlineInfoWnd(int unused = 0);
    // Sets the values and repaints; no script runs for a bar.
    void SetKlineInfo(KlineInfo info);
    // The press of a cross-hair item at point: its parent (the dialog) is dragged by its caption.
    static void DragParent(CWnd* item, CPoint point);

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    DECLARE_MESSAGE_MAP()
};
