// CInOutGold: the fund transfer page of the trading window: the transfer form, the customer
// information panel and the capital information panel side by side (265, 300 and the rest of
// the width), with a separator between them. Each time the page is chosen the panels fetch their
// data again, and the capital panel fetches its funds again after a transfer that moved (or may
// have moved) money.
#pragma once

#include <memory>

#include "CInOutCapitalInfo.h"
#include "CInOutInfo.h"
#include "CInOutMoney.h"

class CInOutGold : public CTraderPage {
public:
    void RefreshView() override;
    CInOutMoney* Form() const { return m_form.get(); }
    CInOutInfo* Customer() const { return m_info.get(); }
    CInOutCapitalInfo* Capital() const { return m_capital.get(); }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnDestroy() override;
    LRESULT OnRefreshFunds(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CInOutInfo> m_info;
    std::unique_ptr<CInOutCapitalInfo> m_capital;
    std::unique_ptr<CInOutMoney> m_form;
    CRect m_formRect, m_infoRect, m_capitalRect;
};
