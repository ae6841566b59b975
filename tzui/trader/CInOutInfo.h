// CInOutInfo: the customer information panel of the fund transfer page (trading code, customer
// name, agency): first from the saved trade-user record, then from the account-information
// answer. Answers are read on the UI thread only.
#pragma once

#include "CTraderPage.h"
#include "TraderMessages.h"

class CInOutInfo : public CTraderPage {
public:
    void ReqFundQuery();
    void ReqAcctNoInfo();
    const CString& TradeCode() const { return m_code; }
    const CString& CustomerName() const { return m_name; }
    const CString& Agency() const { return m_agency; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    LRESULT OnInfoReply(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CString m_code, m_name, m_agency;
};
