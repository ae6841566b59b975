// CInOutCapitalInfo: the capital information panel of the fund transfer page: balance, margin,
// frozen, available and withdrawable funds, floating profit or loss and the dynamic equity, from
// the first entry of the funds answer. Answers are read on the UI thread only.
#pragma once

#include "CTraderPage.h"
#include "TraderMessages.h"

class CInOutCapitalInfo : public CTraderPage {
public:
    void ReqFundQuery();
    void ReqAcctNoInfo();
    // The nine display texts: currency, then CurrBal, CurrCanUse, CurrCanGet, ExchFrozBal,
    // PosiMargin, StorMargin, ExchFare, FloatSurplus with two decimals; empty before an answer.
    const std::vector<CString>& Texts() const { return m_texts; }
    CString DynamicRights() const;
    CString Withdrawable() const;
    // "( 2016-1-28 )".
    static CString DateText(const tztrader::TradeDate& day);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    LRESULT OnInfoReply(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    std::vector<CString> m_texts;
    CString m_date;
};
