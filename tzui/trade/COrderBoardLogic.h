// The order-entry board without its controls: the best prices and latest prices of the board's
// contract, the price and action lines of the three order buttons, the maximum lots the funds
// allow, and what a press of open long (1004), open short (1005) or close (1006) does: the
// checks, the confirmation, the order and its answer.
//
// Threads: every member runs on the UI thread. Order answers arrive on the trade client's
// delivery thread and are handed to the UI thread by the poster; an answer arriving after the
// board was destroyed is dropped.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TradeRecords.h"
#include "TradeReply.h"
#include "TradeServices.h"

class COrderBoardLogic {
public:
    enum Button { kOpenLong = 1004, kOpenShort = 1005, kClose = 1006 };

    struct Hooks {
        std::function<void()> orderAccepted;  // WM_BOARD_ORDER_ACCEPTED: the lists refresh (also
                                              // after an unknown outcome)
        std::function<void()> fundsChanged;   // WM_TRADE_REFRESH_MONEY
        std::function<void(int64_t code, const std::wstring& message)>
            serviceError;  // WM_TRADE_NOTIFY_ERROR
        std::function<void()>
            openTransfer;  // WM_TRADE_SHOW_VIEW, WM_TRADE_SELECT_MENU: kViewTransfer
        std::function<void(const std::wstring& text)> notice;  // the order result box
    };

    COrderBoardLogic(ITradeSource& trade, ITradeQuotes& quotes, ITradePrompt& prompt,
                     TradeUiPoster post, Hooks hooks);
    ~COrderBoardLogic();
    COrderBoardLogic(const COrderBoardLogic&) = delete;
    COrderBoardLogic& operator=(const COrderBoardLogic&) = delete;

    // The board's inputs.
    void SetContract(const std::string& code) { m_contract = code; }  // "Au(T+D)"
    const std::string& Contract() const { return m_contract; }
    void SetPriceText(const std::wstring& text) { m_priceText = text; }  // a number or a mode
    void SetLotsText(const std::wstring& text) { m_lotsText = text; }
    // The position picked in the list: its closing side and lots (Amount -1: none picked). A
    // position row's lots follow the position table: the row is the contract and direction
    // picked, its lots those of the latest delivery (0 once the position is gone).
    void SetSelectedPosition(const OrderTemplate& t) { m_selected = t; }
    void SetCloseSide(const std::string& side) { m_closeSide = side; }
    void SetConfirm(bool confirm) { m_confirm = confirm; }
    void SetFunds(double currCanUse) { m_funds = currCanUse; }
    void SetLotLimits(int au, int ag, int mau) { m_maxAu = au, m_maxAg = ag, m_maxMAu = mau; }

    // The prices, buttons and maximum lots from the data store and the position table.
    void Refresh();

    struct Buttons {
        std::wstring priceLine[3];   // open long, open short, close
        std::wstring actionLine[2];  // open long, open short
        bool closeEnabled = false;
    };
    const Buttons& ButtonLines() const { return m_buttons; }
    // "1", "2", "3": the prices a press sends; absent without a book entry of the contract.
    const std::map<std::string, double>& ButtonPrices() const { return m_buttonPrices; }
    int64_t MaxLots() const { return m_maxLots; }
    std::wstring MaxLotsLabel() const;
    // The maximum-lots rule for a quantity in the contract's quoting unit
    // (WM_BOARD_SET_MAX_QUANTITY).
    void SetMaxQuantity(int64_t quantity);

    // A press of an order button.
    void Press(Button button);

    // Reads a price or lots field as the board does: a leading number, 0 otherwise.
    static double ReadNumber(const std::wstring& text);

private:
    void RebuildActionLines(bool& hasLong, bool& hasShort);
    void FollowSelectedPosition();
    void UpdateMaxLots();
    int64_t LotsFromQuantity(int64_t q) const;
    void SendOrder(const std::string& code, const std::string& side, const std::string& flag,
                   int lots, double price);
    void OnOrderAnswer(const TradeOutcome& outcome);
    bool CheckOrder(double price, int lots);
    // A price mode's price for the button ("1", "2", "3") read again from the book as the order
    // goes; false after a refusal when the book no longer gives a valid price.
    bool PriceOfTheMoment(const char* button, int lots, double& price);
    // A price off the contract's tick or outside the day's limits is refused with the reason.
    bool CheckPrice(double price);
    // The decimals an order's price is shown and sent with.
    int PriceDecimals() const;

    ITradeSource& m_trade;
    ITradeQuotes& m_quotes;
    ITradePrompt& m_prompt;
    TradeUiPoster m_post;
    Hooks m_hooks;
    std::shared_ptr<COrderBoardLogic*> m_alive;

    std::string m_contract;
    std::wstring m_priceText;
    std::wstring m_lotsText = L"1";
    OrderTemplate m_selected{"", "", "", "", 0, -1};
    std::string m_closeSide;
    bool m_confirm = true;
    double m_funds = 0;
    int m_maxAu = 1000, m_maxAg = 2000, m_maxMAu = 2000;

    TradeQuote m_quote;
    bool m_haveQuote = false;
    Buttons m_buttons;
    std::map<std::string, double> m_buttonPrices;
    int64_t m_maxLots = 0;
    std::vector<uint64_t> m_pending;
};
