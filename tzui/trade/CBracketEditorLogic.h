// The bracket (stop-loss and take-profit) editor of one position without its controls: the rows
// loaded from the stored brackets, rows added and deleted, the NEW / UPDATE / CANCEL record pairs
// built from them, their checks, and the save.
//
// Threads: every member runs on the UI thread. The save's answer arrives on the configuration
// client's delivery thread and is handed to the UI thread by the poster; the editor closes on
// that answer, never by waiting for it. An answer arriving after the editor was destroyed is
// dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CStopOrders.h"
#include "TradeServices.h"

class CBracketEditorLogic {
public:
    struct Row {
        std::string key;  // the bracket id
        std::wstring lots, stop, take;
        std::wstring time;
    };

    struct Hooks {
        std::function<void(const std::wstring& text)> notice;  // the save's result box
        std::function<void()> close;                           // close the popup
    };

    CBracketEditorLogic(IConfigSource& cfg, ITradePrompt& prompt, TradeUiPoster post, Hooks hooks);
    ~CBracketEditorLogic();
    CBracketEditorLogic(const CBracketEditorLogic&) = delete;
    CBracketEditorLogic& operator=(const CBracketEditorLogic&) = delete;

    // contract "Au(T+D)", direction L"多" or L"空", the position's lots, the stored brackets of
    // that contract and closing side, the price decimals and the latest price (0: unknown).
    void SetOrderData(const std::string& contract, const std::wstring& direction, int lots,
                      const std::map<std::string, std::vector<TStopOrderInfo>>& stored,
                      int decimals = 2, double latest = 0);
    const std::vector<Row>& Rows() const { return m_rows; }
    // The adjustment ticks of the last stored bracket ("" without any).
    const std::wstring& StopTicks() const { return m_stopTicks; }
    const std::wstring& TakeTicks() const { return m_takeTicks; }
    std::wstring InfoLine() const;

    // A new row (an id shorter than 2 characters makes a new bracket with a fresh id).
    int AddRow(const std::wstring& lots = L"", const std::wstring& take = L"",
               const std::wstring& stop = L"", const std::string& id = "",
               const std::wstring& time = L"");
    void EditRow(int index, const std::wstring& lots, const std::wstring& stop,
                 const std::wstring& take);
    void DeleteRow(int index);
    void DeleteAllRows() { m_rows.clear(); }

    // The record pairs of the rows and the stored brackets (take-profit first); false with a
    // message when a row is not a valid bracket.
    bool BuildOrderRequests(std::vector<BracketRecord>& out, std::wstring* error) const;

    // The confirm button. Returns at once; the editor closes on the answer.
    void Save(const std::wstring& stopTicks, const std::wstring& takeTicks);
    // 0 once a save was attempted, 1 otherwise.
    int Result() const { return m_result; }
    bool Saving() const { return m_saving; }

private:
    void OnSaveAnswer(const std::shared_ptr<tzproto::BaseMsg>& answer);

    IConfigSource& m_cfg;
    ITradePrompt& m_prompt;
    TradeUiPoster m_post;
    Hooks m_hooks;
    std::shared_ptr<CBracketEditorLogic*> m_alive;

    std::string m_contract;
    std::wstring m_direction;
    int m_lots = 0;
    int m_decimals = 2;
    double m_latest = 0;
    std::map<std::string, std::vector<TStopOrderInfo>> m_stored;
    std::vector<Row> m_rows;
    std::wstring m_stopTicks, m_takeTicks;
    int m_result = 1;
    bool m_saving = false;
    std::vector<uint64_t> m_pending;
};
