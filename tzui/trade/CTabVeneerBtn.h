// An order button of the order board: a CTZButton with two centred lines, the price it will
// send and the action ("买多", "卖空", "锁仓", "平仓").
#pragma once

#include <CTZButton.h>

class CTabVeneerBtn : public CTZButton {
public:
    void SetPriceLine(const CString& text) { m_price = text; }
    void SetActionLine(const CString& text) { m_action = text; }
    const CString& GetPriceLine() const { return m_price; }
    const CString& GetActionLine() const { return m_action; }

    void CustomDraw(CDC* pDC) override;

private:
    CString m_price, m_action;
};
