// The trade windows' questions and notices on screen: CTZMessageBox for texts, the order
// confirmation box for orders and the funds shortage. UI thread only.
#pragma once

#include "TradeServices.h"

class CWnd;

class CTradeWndPrompt : public ITradePrompt {
public:
    // The boxes' owner (null: the active window).
    explicit CTradeWndPrompt(CWnd* owner = nullptr) : m_owner(owner) {}
    int Ask(const std::wstring& text, const std::wstring& caption, int type) override;
    int ConfirmOrder(const std::wstring& title, const std::vector<std::wstring>& lines) override;
    int FundsShortage() override;

private:
    CWnd* m_owner;
};
