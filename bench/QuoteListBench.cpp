// The quote list end to end on the UI thread: N instruments of the shipped quote-list layout in
// a CQuotListWnd (model CExchange, skin columns, CGridCtrlEx), against Qt's own grid.
//   - a full repaint of the list's grid;
//   - the one-second update after 10 rows got new prices: the model merges the answers (quote.lua
//     per answer), the rows that took values are built again from the model and the cells that
//     changed are repainted; once in creation order and once after a sort by the last price (the
//     list keeps the sorted order; rows are not moved on later merges);
//   - a QTableView over a plain model with the same number of cells, fully repainted.
#include <CGridCtrlEx.h>
#include <CGridItemMgr.h>
#include <CQuotListWnd.h>
#include <CZXPZ.h>
#include <IMarketDataSource.h>
#include <TzCfg.h>
#include <WidgetMessages.h>
#include <quote.pb.h>
#include <service.pb.h>
#include <static.pb.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tzwin/Afx.h>

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1260;
constexpr int kHeight = 740;

// Keeps every callback; answers only when the bench says so, on its own thread.
class BenchMarket : public IMarketDataSource {
public:
    int ReqQuote(tzproto::Request req, DataCallback cb) override {
        const int id = m_next++;
        if (req.objs_size() == 1) m_subs[{req.service(), req.objs(0)}] = {id, std::move(cb)};
        return id;
    }
    void ReqCancel(int, tzproto::ServiceType) override {}
    int ReqIndicator(tzproto::IndiReq, DataCallback) override { return -1; }
    void CancelIndicator(int) override {}
    int ReqPushData(tzproto::PushSubReq, DataCallback) override { return -1; }

    void Answer(tzproto::ServiceType service, const std::string& obj,
                const tzproto::Response& rsp) {
        auto it = m_subs.find({service, obj});
        if (it == m_subs.end() || !it->second.second) return;
        it->second.second(
            it->second.first,
            CMarketAnswer::Make(tzproto::Msg_Response, std::make_unique<tzproto::Response>(rsp)));
    }

private:
    int m_next = 1;
    std::map<std::pair<int, std::string>, std::pair<int, DataCallback>> m_subs;
};

std::string Code(int i) {
    return "Au" + std::to_string(1000 + i);
}

tzproto::Response Dyna(const std::string& obj, double last) {
    tzproto::Response rsp;
    rsp.set_service(tzproto::ServiceDyna);
    auto* data = rsp.add_data();
    data->set_obj(obj);
    auto* d = data->mutable_dynas();
    d->add_lastprice(last);
    d->add_volume(1000 + static_cast<int64_t>(last));
    d->add_openprice(550);
    d->add_highestprice(last + 2);
    d->add_lowestprice(last - 2);
    d->add_amount(last * 1000);
    return rsp;
}

struct ListSetup {
    std::shared_ptr<BenchMarket> market = std::make_shared<BenchMarket>();
    std::unique_ptr<CQuotListWnd> list;
    int rows;

    explicit ListSetup(int n) : rows(n) {
        tztesting::EnsureApplication();
        static bool loaded = TzCfg().LoadLayOutFile("layout.json") && TzCfg().LoadOtherFile();
        (void)loaded;
        std::vector<TMarketsInfo> markets = {{"SGE", "上海黄金交易所", true, true, false}};
        list = std::make_unique<CQuotListWnd>(market, markets);
        list->CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight),
                       nullptr, 0);
        list->ShowList("SGE");
        tzproto::Response rsp;
        rsp.set_service(tzproto::ServiceStaticCode);
        auto* data = rsp.add_data();
        data->set_obj("SGE");
        auto* sc = data->mutable_staticcodes();
        sc->set_exchangeid("SGE");
        sc->set_tradingday("20240105");
        sc->mutable_tradetime();
        for (int i = 0; i < n; ++i) {
            auto* info = sc->add_instruments();
            info->set_instrumentid(Code(i));
            info->set_instrumentname("黄金" + std::to_string(i));
            info->set_precloseprice(550);
            info->set_presettlementprice(550);
        }
        market->Answer(tzproto::ServiceStaticCode, "SGE", rsp);
        tztesting::PumpUntil([&] { return list->GetGrid()->GetRowCount() == n + 1; });
        for (int i = 0; i < n; ++i) {
            const std::string obj = Code(i) + ".SGE";
            market->Answer(tzproto::ServiceDyna, obj, Dyna(obj, 550 + (i % 97) * 0.1));
        }
        Tick();
    }
    // The list's one-second timer and the paint it causes.
    void Tick() {
        tztesting::FireTimer(list->GetSafeHwnd(), 1);
        list->GetGrid()->UpdateWindow();
    }
    void SortByLastPrice() {
        const auto& layout =
            CGridItemMgr::GetInstance()->GetCGridItemLayout(CGridItemMgr::GridLayoutDefault);
        for (int c = 0; c < layout.GetSize(); ++c)
            if (layout[c]->GetFieldSize() > 0 && layout[c]->GetField(0).field == "LastPrice")
                list->SendMessage(SSWM_GRIDCTRL_CLICKUPFIXROW, 0, c);
        Tick();
    }
};

void Counters(benchmark::State& state, const ListSetup& s) {
    state.counters["rows"] = s.rows;
    state.counters["cols"] = s.list->GetGrid()->GetColumnCount();
}

void BM_QuoteListFullRepaint(benchmark::State& state) {
    ListSetup s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.list->GetGrid()->Invalidate(FALSE);
        s.list->GetGrid()->UpdateWindow();
    }
    Counters(state, s);
}
BENCHMARK(BM_QuoteListFullRepaint)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void TenRows(benchmark::State& state, bool sorted) {
    ListSetup s(static_cast<int>(state.range(0)));
    if (sorted) s.SortByLastPrice();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int r = 0; r < 10; ++r) {
            const int i = (r * 7 + round) % s.rows;
            const std::string obj = Code(i) + ".SGE";
            s.market->Answer(tzproto::ServiceDyna, obj, Dyna(obj, 550 + (round % 50) * 0.1 + r));
        }
        s.Tick();
    }
    Counters(state, s);
}

void BM_QuoteListUpdateTenRows(benchmark::State& state) {
    TenRows(state, false);
}
BENCHMARK(BM_QuoteListUpdateTenRows)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_QuoteListUpdateTenRowsSorted(benchmark::State& state) {
    TenRows(state, true);
}
BENCHMARK(BM_QuoteListUpdateTenRowsSorted)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_QTableViewFullRepaint(benchmark::State& state) {
    tztesting::EnsureApplication();
    const int rows = static_cast<int>(state.range(0));
    const int cols = static_cast<int>(state.range(1));
    QStandardItemModel model(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            model.setItem(
                r, c, new QStandardItem(QString::number(550 + (r * cols + c) % 97 * 0.1, 'f', 2)));
    QTableView view;
    view.setModel(&model);
    view.resize(kWidth, kHeight);
    view.verticalHeader()->setDefaultSectionSize(30);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) view.viewport()->repaint();
    state.counters["rows"] = rows;
    state.counters["cols"] = cols;
}
BENCHMARK(BM_QTableViewFullRepaint)
    ->Args({100, 16})
    ->Args({500, 16})
    ->Args({500, 12})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
