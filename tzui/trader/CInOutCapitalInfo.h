// CInOutCapitalInfo: the capital information panel of the fund transfer page: balance, margin,
// frozen, available and withdrawable funds, floating profit or loss and the dynamic equity, from
// the first entry of the funds answer. Eighteen captions in two columns under the title and the
// date; the values are right-aligned in their 160-pixel boxes. Answers are read on the UI thread
// only.
#pragma once

#include "CInOutPanel.h"
#include "TraderMessages.h"

class CInOutCapitalInfo : public CInOutPanel {
public:
    // The value boxes, in the order of the nine display texts that fill them.
    enum Value { kBalance, kMargin, kFrozen, kUsable, kRights, kBalance2, kSurplus, kValueCount };

    void ReqFundQuery();
    void ReqAcctNoInfo();
    // The nine display texts: currency, then CurrBal, CurrCanUse, CurrCanGet, ExchFrozBal,
    // PosiMargin, StorMargin, ExchFare, FloatSurplus with two decimals; empty before an answer.
    const std::vector<CString>& Texts() const { return m_texts; }
    CString DynamicRights() const;
    CString Withdrawable() const;
    // "( 2016-1-28 )".
    static CString DateText(const tztrader::TradeDate& day);
    CTZButton* ValueCaption(Value v) const { return m_values[v]; }
    CTZButton* WithdrawableCaption() const { return m_withdraw; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void Draw(CDC* dc) override;
    LRESULT OnInfoReply(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void RefreshValues();

    std::vector<CString> m_texts;
    CTZButton* m_title = nullptr;
    CTZButton* m_date = nullptr;
    CTZButton* m_withdraw = nullptr;
    CTZButton* m_spare = nullptr;  // disabled, never placed
    CTZButton* m_labels[kValueCount] = {};
    CTZButton* m_values[kValueCount] = {};
    CRect m_labelRects[kValueCount], m_valueRects[kValueCount];
    int m_valueWidth = 160;  // of the value boxes, as the last layout made them
};
