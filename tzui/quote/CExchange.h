// The model behind one list of the quote list window: one row of named values per instrument
// (object id "code.exchange"), the subscriptions that feed them and the merge of their answers.
//
// Threads: answers arrive on the data centre's threads and are only stored in the answer store
// (a mailbox, under its own lock); everything else (adding, reading, sorting, merging) belongs to
// the UI thread. The store outlives the model while a callback holds it; answers arriving after the
// model is gone are dropped.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <tzbase/WinTypes.h>
#include <tzwin/CMailbox.h>

#include "IMarketDataSource.h"
#include "base.pb.h"
#include "lua_calculator.h"

class CExchange {
public:
    struct ObjQuoteReqs {
        int dyna = -1;
        int mmp = -1;
        int tick = -1;
    };
    // The latest answer of each request not yet merged; the window is woken (by its message)
    // when the first answer of a batch is stored.
    using RspStore = tzwin::CLatestMailbox<int, MarketAnswerPtr>;

    // market: nullptr talks to the data centre singleton. scriptPath: empty takes the skin's
    // "skin/modules/lua/quote.lua" under the configuration folder.
    explicit CExchange(const std::string& marketId,
                       std::shared_ptr<IMarketDataSource> market = nullptr,
                       const std::string& scriptPath = std::string());
    virtual ~CExchange();
    CExchange(const CExchange&) = delete;
    CExchange& operator=(const CExchange&) = delete;

    void AddObj(const std::string& objId);
    std::string GetObj(unsigned index) const;
    // Sorts the display order by a named value; direction is the column's sort mode (-1, 0, 1).
    // Numbers: -1 puts the greatest first, 0 and 1 the smallest; texts run the other way.
    void Sort(const std::string& name, int direction);
    // The rows that took values in a merge, with the names of the values that changed (a value
    // an answer repeats is not taken again; the script's outputs count when they changed).
    using Merged = std::map<const lua_calculator*, std::set<std::string>>;
    // The window told (by a posted message) when answers wait for a merge; nullptr: none.
    void SetNotify(HWND hWnd, UINT message);
    // Merges every answer stored since the last merge into the rows (UI thread).
    Merged UpdateData();

    const std::string& MarketId() const { return m_marketId; }

    // Rows in display order (element i shows in grid row i + 1) and the subscription switches.
    std::vector<std::shared_ptr<lua_calculator>> m_objs;
    bool m_bReqDyna = true;
    bool m_bReqMmp = true;
    bool m_bReqTick = true;

private:
    void ReqStaticCode(const std::string& exchange);
    void ReqObjQuote(const std::string& objId);
    int ReqService(const std::string& id, tzproto::ServiceType service);
    void MergeResponse(const tzproto::Response& rsp, Merged& merged);
    std::shared_ptr<lua_calculator> Row(const std::string& objId) const;

    std::shared_ptr<IMarketDataSource> m_market;
    std::string m_scriptPath;
    std::map<std::string, std::shared_ptr<lua_calculator>> m_objMap;
    int64_t m_nextIndex = 0;
    std::string m_marketId;
    std::map<std::string, int> m_staticReqs;
    std::map<std::string, int> m_xchgCounts;
    std::map<std::string, ObjQuoteReqs> m_quoteReqs;
    std::shared_ptr<RspStore> m_store;
};
