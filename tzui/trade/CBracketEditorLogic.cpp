/*
 * Turns the stored brackets of one position into text rows, and the edited rows back into records
 * for the service. SetOrderData must come first: it fills the rows and keeps the stored map, and
 * BuildOrderRequests compares the two by id to tell new, kept and removed brackets apart. Save
 * adds the tick distances and sends the records; OnSaveAnswer then reports the result and in most
 * outcomes closes the editor. While a save is under way m_saving blocks a second one.
 */
#include "CBracketEditorLogic.h"

#include <cmath>
#include <ctime>
#include <cwchar>

#include <tzbase/CodePage.h>

#include "TradeReply.h"
#include "trade.pb.h"
#include "TradeTexts.h"

#ifndef IDOK
#define IDOK 1
#endif

namespace {

std::wstring Fixed(double value, int decimals) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%.*f", decimals, value);
    return text;
}

// A whole positive number or a decimal number, nothing else.
bool ReadLots(const std::wstring& text, int& lots) {
    const std::string bytes = tzbase::WideToGbk(text);
    // Nine digits at most keep the value within int: 999999999 fits, while ten digits might not.
    if (!IsNumericText(2, bytes) || bytes.size() > 9) return false;
    lots = std::atoi(bytes.c_str());
    return true;
}
bool ReadPrice(const std::wstring& text, double& price) {
    const std::string bytes = tzbase::WideToGbk(text);
    // A lone point has no digits, and atof would quietly turn it into 0.
    if (!IsNumericText(1, bytes) || bytes == ".") return false;
    price = std::atof(bytes.c_str());
    return true;
}

std::wstring NowText() {
    const time_t now = std::time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    wchar_t text[64];
    std::swprintf(text, 64, L"%d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

}  // namespace

CBracketEditorLogic::CBracketEditorLogic(IConfigSource& cfg, ITradePrompt& prompt,
                                         TradeUiPoster post, Hooks hooks)
    : m_cfg(cfg),
      m_prompt(prompt),
      m_post(std::move(post)),
      m_hooks(std::move(hooks)),
      m_alive(std::make_shared<CBracketEditorLogic*>(this)) {}

CBracketEditorLogic::~CBracketEditorLogic() {
    // Serials stay in m_pending after their answer, so DelCallback is also called for requests
    // already answered.
    for (uint64_t serial : m_pending) m_cfg.DelCallback(serial);
}

void CBracketEditorLogic::SetOrderData(
    const std::string& contract, const std::wstring& direction, int lots,
    const std::map<std::string, std::vector<TStopOrderInfo>>& stored, int decimals, double latest) {
    m_contract = contract, m_direction = direction, m_lots = lots;
    m_stored = stored, m_decimals = decimals, m_latest = latest;
    // Rows are rebuilt from the stored brackets, so earlier edits are dropped.
    m_rows.clear();
    m_stopTicks.clear(), m_takeTicks.clear();
    // The halves of a bracket share its id: the EARN half gives the take-profit price, the DEFICIT
    // half the stop-loss price. A missing half leaves 0, shown as 0.00 at two decimals, and
    // BuildOrderRequests refuses that row until a price is filled in.
    for (const auto& [id, halves] : m_stored) {
        int count = 0;
        double take = 0, stop = 0, takeTicks = 0, stopTicks = 0;
        std::string time;
        for (const TStopOrderInfo& s : halves) {
            count = s.CountNumber;
            time = s.LastUpdateTime;
            if (s.bracketFlagSetEnum == tzproto::BRACKETFLAG_EARN)
                take = s.OnEventPrice, takeTicks = s.OrderPrice;
            else if (s.bracketFlagSetEnum == tzproto::BRACKETFLAG_DEFICIT)
                stop = s.OnEventPrice, stopTicks = s.OrderPrice;
        }
        AddRow(std::to_wstring(count), Fixed(take, m_decimals), Fixed(stop, m_decimals), id,
               AnsiToCString(time).str());
        // The map runs in id order, so the ticks of the last id remain. The editor has one pair of
        // ticks for all its brackets, and the cast drops any fraction.
        m_stopTicks = std::to_wstring((int)stopTicks);
        m_takeTicks = std::to_wstring((int)takeTicks);
    }
}

std::wstring CBracketEditorLogic::InfoLine() const {
    return AnsiToCString(m_contract).str() + L", " + m_direction + L"单，可设置" +
           std::to_wstring(m_lots) + L"手";
}

int CBracketEditorLogic::AddRow(const std::wstring& lots, const std::wstring& take,
                                const std::wstring& stop, const std::string& id,
                                const std::wstring& time) {
    Row row;
    // A new bracket starts blank with the current time: the texts passed in are used only together
    // with a stored id.
    if (id.size() < 2) {
        row.key = CStopOrders::newGUID(TradeSession::Account());
        row.time = NowText();
    } else {
        row.key = id;
        row.lots = lots, row.take = take, row.stop = stop, row.time = time;
    }
    m_rows.push_back(row);
    return (int)m_rows.size() - 1;
}

void CBracketEditorLogic::EditRow(int index, const std::wstring& lots, const std::wstring& stop,
                                  const std::wstring& take) {
    if (index < 0 || index >= (int)m_rows.size()) return;
    // The texts are kept unchecked until BuildOrderRequests. The parameters run stop then take
    // here but take then stop in AddRow, and as both are strings the compiler won't notice a swap.
    m_rows[index].lots = lots, m_rows[index].stop = stop, m_rows[index].take = take;
}

void CBracketEditorLogic::DeleteRow(int index) {
    // Nothing is sent here. A stored bracket stays in m_stored, and its missing row becomes a
    // CANCEL at the next save.
    if (index >= 0 && index < (int)m_rows.size()) m_rows.erase(m_rows.begin() + index);
}

bool CBracketEditorLogic::BuildOrderRequests(std::vector<BracketRecord>& out,
                                             std::wstring* error) const {
    out.clear();
    struct Entry {
        tzproto::BracketActionSetEnum action;
        int lots;
        double stop, take;
    };
    std::map<std::string, Entry> work;
    // Any direction text other than this one is treated as long.
    const bool isShort = m_direction == L"空";
    for (const Row& row : m_rows) {
        // Each row starts as NEW; the pass over m_stored below turns it into UPDATE when its id is
        // already stored.
        Entry e{tzproto::BRACKETACTION_NEW, 0, 0, 0};
        // A bracket needs its lots (1 to the position's) and both prices above 0, on the
        // closing side of the latest price when it is known.
        const bool numbers = ReadLots(row.lots, e.lots) && ReadPrice(row.stop, e.stop) &&
                             ReadPrice(row.take, e.take);
        // The first problem found is the one reported. For a long position with the latest price
        // at 300, a stop of 295 and a take of 305 pass, while a stop of exactly 300 fails because
        // the comparison is strict. A short position needs the reverse.
        std::wstring problem;
        if (!numbers || e.stop <= 0 || e.take <= 0)
            problem = L"请填写止损价、止盈价和手数";
        else if (e.lots < 1 || e.lots > m_lots)
            problem = L"手数应在1到" + std::to_wstring(m_lots) + L"手之间";
        else if (m_latest > 0 && !isShort && !(e.stop < m_latest && e.take > m_latest))
            problem = L"多单的止损价应低于最新价，止盈价应高于最新价";
        else if (m_latest > 0 && isShort && !(e.stop > m_latest && e.take < m_latest))
            problem = L"空单的止损价应高于最新价，止盈价应低于最新价";
        if (!problem.empty()) {
            if (error) *error = problem;
            // The caller gets a complete list or an empty one, never the records of some rows.
            out.clear();
            return false;
        }
        work[row.key] = e;
    }
    for (const auto& [id, halves] : m_stored) {
        auto it = work.find(id);
        if (it != work.end()) {
            // A kept bracket is sent as UPDATE even when its row was not edited.
            it->second.action = tzproto::BRACKETACTION_UPDATE;
            continue;
        }
        // A removed bracket is cancelled with what the service holds of it.
        Entry e{tzproto::BRACKETACTION_CANCEL, 0, 0, 0};
        for (const TStopOrderInfo& s : halves) {
            e.lots = s.CountNumber;
            if (s.bracketFlagSetEnum == tzproto::BRACKETFLAG_DEFICIT) e.stop = s.OnEventPrice;
            if (s.bracketFlagSetEnum == tzproto::BRACKETFLAG_EARN) e.take = s.OnEventPrice;
        }
        work[id] = e;
    }
    for (const auto& [id, e] : work) {
        // Two records go out for each bracket under the same id, so one new, one kept and one
        // removed bracket make six.
        for (int half = 0; half < 2; ++half) {
            BracketRecord r;
            r.set_contractcode(m_contract);
            r.set_orderid("-1");
            r.set_oneventprice(half == 0 ? e.take : e.stop);
            // The record carries the closing side: a short position is closed by buying, a long
            // one by selling.
            r.set_bracketsetenum(isShort ? tzproto::B : tzproto::S);
            r.set_countnumber(e.lots);
            r.set_bracketflagsetenum(half == 0 ? tzproto::BRACKETFLAG_EARN
                                               : tzproto::BRACKETFLAG_DEFICIT);
            r.set_idnum(id);
            r.set_bracketactionsetenum(e.action);
            // The tick distance is not known here; Save overwrites this 0 before sending.
            r.set_orderprice(0);
            r.set_isactive(false);
            out.push_back(std::move(r));
        }
    }
    return true;
}

void CBracketEditorLogic::Save(const std::wstring& stopTicks, const std::wstring& takeTicks) {
    if (m_saving) return;
    std::vector<BracketRecord> records;
    std::wstring error;
    if (!BuildOrderRequests(records, &error)) {
        m_prompt.Ask(error, L"提示", 0);
        return;
    }
    // Set after the checks, so a save refused for an invalid row does not change the result.
    m_result = 0;
    if (records.empty() || !TradeSession::IsLoggedIn()) {
        if (m_prompt.Ask(L"您还没有设置任何止盈止损！是否退出？", L"提示", 1) == IDOK &&
            m_hooks.close)
            m_hooks.close();
        return;
    }
    // Empty text reads as 0. The same two distances go into the records of all brackets, chosen by
    // the flag of each half.
    const int take = std::wcstol(takeTicks.c_str(), nullptr, 10);
    const int stop = std::wcstol(stopTicks.c_str(), nullptr, 10);
    for (BracketRecord& r : records)
        r.set_orderprice(r.bracketflagsetenum() == tzproto::BRACKETFLAG_EARN ? take : stop);
    // The answer arrives on another thread, perhaps after the editor is gone. The callback
    // therefore holds a weak pointer and its own copy of the poster, and locks the pointer only
    // inside the posted function, on the UI thread.
    std::weak_ptr<CBracketEditorLogic*> weak = m_alive;
    TradeUiPoster post = m_post;
    m_saving = true;
    const uint64_t serial =
        m_cfg.TradeReqBracketsOrderSet(TradeSession::Account(), TradeSession::Token(), records,
                                       [weak, post](std::shared_ptr<tzproto::BaseMsg> answer) {
                                           post([weak, answer] {
                                               if (auto self = weak.lock())
                                                   (*self)->OnSaveAnswer(answer);
                                           });
                                       });
    if (serial != IConfigSource::kNoRequest) m_pending.push_back(serial);
}

void CBracketEditorLogic::OnSaveAnswer(const std::shared_ptr<tzproto::BaseMsg>& answer) {
    // Cleared before the branches below, some of which return early, so that an editor left open
    // can save again.
    m_saving = false;
    if (AnswerMsgId(answer) == tzproto::Msg_LoginRsp) {
        // A login answer in place of the save's: its refusal is told; a head error is told below.
        tzproto::TradeRspLogin login;
        const TradeReply r = ReadTradeReply(answer, tzproto::Msg_LoginRsp, login);
        // An accepted login closes the editor without a notice, since the answer says nothing
        // about the save. A head error falls through, and the same answer is read again below.
        if (r.status != TradeReply::Status::HeadError) {
            if (!r.ok() && m_hooks.notice) m_hooks.notice(L"登录失败");
            if (m_hooks.close) m_hooks.close();
            return;
        }
    }
    tzproto::TradeRspBracketsOrderSet rsp;
    const TradeReply r = ReadConfigReply(answer, tzproto::Config_RspTradeRspBracketsOrderSet, rsp);
    std::wstring text;
    switch (r.status) {
        case TradeReply::Status::Ok:
            text = L"止盈止损订单成功!";
            break;
        case TradeReply::Status::Refused:
            // At most 50 characters of the server's text, cut between characters.
            text = L"止盈止损订单失败，" + tzbase::Utf8ToWide(r.message).substr(0, 50);
            break;
        case TradeReply::Status::HeadError:
            // The editor stays open so the user can try again.
            if (m_hooks.notice) m_hooks.notice(tzbase::Utf8ToWide(r.message));
            return;
        case TradeReply::Status::Unreadable:
            text = L"止盈止损订单失败，应答无法读取";
            break;
    }
    // Success, refusal and an unreadable answer all end here with a notice and a closed editor; a
    // head error has returned above.
    if (m_hooks.notice) m_hooks.notice(text);
    if (m_hooks.close) m_hooks.close();
}
