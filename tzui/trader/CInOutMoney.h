// CInOutMoney: the transfer form of the fund transfer page: direction (two round choice boxes
// acting as one choice), amount (shown at once in capital numerals), the fund password, the
// confirmation, the transfer and its result.
//
// Controls (ids from 1000 in creation order, indices as lParam of their notifications): captions
// 1001 "金额", 1002 "金额大写 :", 1004 "资金密码", the OK button 1005, the capitals display 1003,
// the amount edit 1006 (MyEditChecker), the fund password edit 1007, the check boxes 1008
// "银行>交易账号" and 1009 "交易账号>银行".
// The trade password is the one of the current trade login, kept by the trade session; the fund
// password is typed. The copies made for the request are overwritten once it is built.
// The answer is shown on the UI thread, after it was posted there; a failure never reads as a
// success, and a transfer whose fate the client cannot know says so.
#pragma once

#include <functional>

#include "CEditCheckerBase.h"
#include "CTraderPage.h"
#include "TraderMessages.h"

class CCheckEx;

// The amount edit's checker: no single character stands on its own; a text is taken when it has
// at most one '.', at most 12 characters without one, at most two decimals and 15 characters
// with one.
class MyEditChecker : public CEditCheckerBase {
public:
    BOOL IsValidInput(const CString& text, CString& current) override;
    BOOL IsValidChar(UINT ch) override;
};

class CInOutMoney : public CTraderPage {
public:
    // What a transfer answer means for the user: done, refused or failed (the money did not
    // move), or not known (the client lost the answer: the money may have moved).
    struct TransferOutcome {
        enum class Kind { Done, Failed, Unknown } kind = Kind::Unknown;
        CString text;  // the result box's text
    };
    // failed: the answer's head carries an error.
    static TransferOutcome ReadTransferAnswer(const tzproto::BaseMsg& answer, bool failed);

    enum Index {
        kAmountCaption = 1001,
        kCapitalCaption = 1002,
        kCapitalDisplay = 1003,
        kFundCaption = 1004,
        kOkIndex = 1005,
        kAmountEdit = 1006,
        kFundEdit = 1007,
        kToTrading = 1008,
        kToBank = 1009,
    };

    // Fill the edits and the direction as the user would (the capitals follow the amount).
    void SetAmountText(const CString& text);
    void SetFundPassword(const CString& text);
    // true: bank to trading account (box 1008); false: trading account to bank (box 1009).
    void SetToTradingAccount(bool on);

    CString AmountText() const;
    CString FundPassword() const;
    // The capital-numeral display of the amount.
    CString CapitalText() const;
    CEditEx* AmountEdit() const { return m_amount; }
    CEditEx* FundEdit() const { return m_fundPwd; }
    CCheckEx* DirectionBox(bool toTrading) const { return toTrading ? m_toTrading : m_toBank; }

    // A press on one of the form's buttons (index 1005 the OK button; Enter presses it too).
    // True when a transfer was sent.
    bool OnButtonDown(int index);
    // The paste filter: true lets a paste into the amount edit (amountEdit) happen.
    static bool AllowPaste(bool amountEdit);
    // Run on the UI thread after a transfer succeeded or may have gone through (the page
    // fetches its funds again).
    void SetOnTransferred(std::function<void()> done) { m_onTransferred = std::move(done); }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    LRESULT OnTransferReply(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonPressed(WPARAM wParam, LPARAM lParam);
    LRESULT OnDirection(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditKeyUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    // Enter presses the OK button, checks and confirmation included.
    LRESULT OnEnterKey(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CTZButton* AddCaption(const CString& text, int index);
    CEditEx* AddEdit(DWORD style, WORD type, int index);
    CCheckEx* AddBox(const CString& text, int index, bool checked);
    void ShowCapitals();
    void Choose(bool toTrading);

    UINT m_nextId = 1000;
    LOGFONTW m_font{};
    Gdiplus::Image* m_boxImages[2] = {};  // unchecked, checked (cache references)
    CTZButton* m_amountCaption = nullptr;
    CTZButton* m_capitalCaption = nullptr;
    CTZButton* m_fundCaption = nullptr;
    CTZButton* m_ok = nullptr;
    CTZButton* m_capital = nullptr;
    CEditEx* m_amount = nullptr;
    CEditEx* m_fundPwd = nullptr;
    CCheckEx* m_toTrading = nullptr;
    CCheckEx* m_toBank = nullptr;
    std::function<void()> m_onTransferred;
};
