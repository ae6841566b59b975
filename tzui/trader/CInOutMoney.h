// CInOutMoney: the transfer form of the fund transfer page: direction, amount (shown at once in
// capital numerals), the trade and the fund password, confirmation, the transfer and its result.
//
// The trade password is asked for with each transfer, as the fund password is: the trade login
// keeps no password. Both are overwritten once the request is built.
// The answer is shown on the UI thread, after it was posted there; a failure never reads as a
// success.
//
// The edits, check boxes and captions wait for the custom controls; until then their texts and
// states are set through the setters below.
#pragma once

#include "CTraderPage.h"
#include "TraderMessages.h"

class CInOutMoney : public CTraderPage {
public:
    static constexpr int kOkIndex = 1005;

    void SetAmountText(const CString& text);
    void SetTradePassword(const CString& text);
    void SetFundPassword(const CString& text);
    // true: bank to trading account (box 1008); false: trading account to bank (box 1009).
    void SetToTradingAccount(bool on);

    const CString& AmountText() const { return m_amountText; }
    const CString& FundPassword() const { return m_fundPwd; }
    const CString& TradePassword() const { return m_tradePwd; }
    // The capital-numeral display of the amount.
    const CString& CapitalText() const { return m_capital; }

    // A press on one of the form's buttons (index 1005 the OK button; Enter presses it too).
    // True when a transfer was sent.
    bool OnButtonDown(int index);
    // The paste filter: true lets a paste into the amount edit (amountEdit) happen.
    static bool AllowPaste(bool amountEdit);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    LRESULT OnTransferReply(WPARAM wParam, LPARAM lParam);
    // Enter presses the OK button, checks and confirmation included.
    LRESULT OnEnterKey(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Wipe(CString& s);
    void Repaint();

    CString m_amountText, m_capital;
    CString m_tradePwd, m_fundPwd;
    bool m_toTrading = true;
};
