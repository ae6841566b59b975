// CInOutInfo: the customer information panel of the fund transfer page (trading code, customer
// name, agency): first from the saved trade-user record, then from the account-information
// answer. Seven captions: the title "客户信息" in the header band and three label/value pairs.
// Answers are read on the UI thread only.
#pragma once

#include "CInOutPanel.h"
#include "TraderMessages.h"

class CInOutInfo : public CInOutPanel {
public:
    void ReqFundQuery();
    void ReqAcctNoInfo();
    const CString& TradeCode() const { return m_code; }
    const CString& CustomerName() const { return m_name; }
    const CString& Agency() const { return m_agency; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    LRESULT OnInfoReply(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowValues();

    CString m_code, m_name, m_agency;
    CTZButton* m_title = nullptr;
    CTZButton* m_labels[3] = {};
    CTZButton* m_values[3] = {};
};
