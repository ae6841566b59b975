// The modal "止盈止损" popup of a position: it hosts the bracket editor below its title and
// closes when the editor's save is answered or the user cancels. UI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CPopupWindow.h"
#include "CStopOrders.h"
#include "TradeWndContext.h"

class CSurplusLoss;

class CSurplusLossWnd : public CPopupWindow {
    DECLARE_DYNAMIC(CSurplusLossWnd)
public:
    enum { IDD = 2006 };

    explicit CSurplusLossWnd(const TradeWndContext& context, CWnd* parent = nullptr);
    ~CSurplusLossWnd() override;

    void SetOrderData(const CString& contract, const CString& direction, int lots,
                      const std::map<std::string, std::vector<TStopOrderInfo>>& stored,
                      int decimals = 2, double latest = 0);
    CSurplusLoss* Editor() const { return m_editor.get(); }
    // 0 when a save was attempted, 1 otherwise (read after the modal run).
    int Result() const { return m_result; }
    // box moved the least way into bounds; unmoved when it is larger than bounds.
    static CRect PlaceInside(const CRect& box, const CRect& bounds);

protected:
    BOOL OnInitDialog() override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CSurplusLoss> m_editor;
    int m_result = 1;
};
