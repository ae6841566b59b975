// The automatic stop-loss and take-profit settings without their controls: per active contract
// a switch and two distances in minimum price steps, merged from the active contracts and the
// kept settings of the configuration service, and saved as the changed records.
//
// Threads: every member runs on the UI thread; answers are read on the configuration client's
// delivery thread and handed to the UI thread by the poster. Answers arriving after the model
// was destroyed are dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TradeReply.h"
#include "TradeServices.h"

struct AutoBracketItem {
    std::string mechanismCode;
    std::string contractCode;
    bool isShow = false;
    int stopTicks = 0;  // "止损": travels as DeficitMinPrice
    int takeTicks = 0;  // "止盈": travels as EarnMinPrice
    int number = 0;
};

class CAutoBracketModel {
public:
    struct Hooks {
        std::function<void(const std::wstring& text)> notice;
        std::function<void()> itemsChanged;  // the list is built again
        std::function<void()> saved;         // WM_TRADE_AUTO_STOPS_SAVED to the trading window
    };

    CAutoBracketModel(IConfigSource& cfg, TradeUiPoster post, Hooks hooks);
    ~CAutoBracketModel();
    CAutoBracketModel(const CAutoBracketModel&) = delete;
    CAutoBracketModel& operator=(const CAutoBracketModel&) = delete;

    // Asks for the active contracts and the kept settings.
    void RefreshView();

    // The active contracts carrying the kept setting of the same code; others dropped.
    static std::vector<AutoBracketItem> Merge(const std::vector<AutoBracketItem>& active,
                                              const std::vector<AutoBracketItem>& kept);
    // Rows of three cells, and the list's scroll height for a font height h.
    static int RowCount(size_t items) { return (int)((items + 2) / 3); }
    static int ScrollHeight(int h, size_t items) { return h + 10 + RowCount(items) * 30; }

    const std::vector<AutoBracketItem>& Items() const { return m_shown; }
    // What the controls of item i show.
    void Edit(size_t i, bool checked, int stopTicks, int takeTicks);
    // Sends every item whose switch or distances differ from the kept settings; false when
    // nothing differs.
    bool Save();

private:
    MsgCallback Handler();
    void OnAnswer(const std::shared_ptr<tzproto::BaseMsg>& answer);

    IConfigSource& m_cfg;
    TradeUiPoster m_post;
    Hooks m_hooks;
    std::shared_ptr<CAutoBracketModel*> m_alive;
    std::vector<AutoBracketItem> m_active, m_kept, m_shown, m_saving;
    bool m_contractsArrived = false, m_settingsArrived = false;
    std::vector<uint64_t> m_pending;
};
