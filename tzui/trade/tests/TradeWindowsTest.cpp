// The trading window, the trade panel, the order board, the confirmation box and the lists as
// real windows under the offscreen platform, against fake services whose answers come from
// their own threads.
#include <gtest/gtest.h>

#include <tzbase/CodePage.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include <CCheckEx.h>
#include <CComBoxEx.h>
#include <CEditEx.h>
#include <CComEditEx.h>
#include <CGridCtrlEx.h>
#include <CGridImageButton.h>
#include <CSSCustomTab.h>
#include <CSkinScrollBar.h>
#include <GridDefs.h>
#include <ReadableColour.h>
#include <CTZButton.h>
#include <CTZMessageBoxAnswerer.h>
#include <WidgetMessages.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include "CCmdCenter.h"
#include "CDrawItem.h"
#include "CCustomButton.h"
#include "CHistoryOrderQueryWnd.h"
#include "CHistoryTradeQueryWnd.h"
#include "CMsgDipatch.h"
#include "COrderConfirmationBox.h"
#include "CTabListArea.h"
#include "CTabTreeBar.h"
#include "CTabVeneerBar.h"
#include "CTabVeneerBtn.h"
#include "CTrade.h"
#include "CAutoTradeSellWnd.h"
#include "CSurplusLoss.h"
#include "CTScrollWnd.h"
#include "CSurplusLossWnd.h"
#include "CTradeScrollWnd.h"
#include "CTradeScrollWndTitle.h"
#include "CScrollWndTitle.h"
#include "CTradeMmpWnd.h"
#include "CTradeSettingsWnd.h"
#include "CTradeSysWnd.h"
#include "CTradeWndPrompt.h"
#include "CTrader.h"
#include "CTzCmdTarget.h"
#include "TradeDraw.h"
#include "FakeConfigSource.h"
#include "GoldQuote.h"
#include "TradeFakes.h"
#include "TradeImages.h"
#include "TradeListCells.h"
#include "TradeSkin.h"
#include "TradeTexts.h"
#include "TradeWndServices.h"
#include "TraderFakes.h"
#include "TzButtonStyle.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "lua_calculator.h"

using namespace tradetest;
using tztesting::PumpUntil;

namespace {

// The button child of `parent` whose index is `index`; null without one.
CTZButton* ChildButton(CWnd* parent, int index) {
    for (CWnd* c = parent->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (auto* b = dynamic_cast<CTZButton*>(c); b && b->GetIndex() == index) return b;
    return nullptr;
}

class Seen : public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    ~Seen() override { TzDetach(); }
    int logouts = 0;
    bool On(int) {
        ++logouts;
        return true;
    }
};
TZ_BEGIN_MSGMAP(Seen, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_logout, 0, &Seen::On)
TZ_END_MSGMAP()

// The real boxes, with the texts of the notices recorded.
class RecordingPrompt : public CTradeWndPrompt {
public:
    std::vector<std::wstring> asked;
    int answer = IDOK;
    int Ask(const std::wstring& text, const std::wstring&, int) override {
        asked.push_back(text);
        return answer;
    }
};

std::wstring W(const CString& s) {
    return s.GetString();
}

std::shared_ptr<tzproto::BaseMsg> Funds(double bal, double floating, double canUse) {
    tzproto::TradeRspFundQuery rsp;
    SetHead(rsp, 0);
    for (const char* currency : {"1", "2"}) {
        auto* f = rsp.add_fundquery();
        f->set_currencyid(currency);
        f->set_currbal(bal);
        f->set_floatsurplus(floating);
        f->set_currcanuse(canUse);
        f->set_currcanget(canUse);
        f->set_exchfrozbal(0);
        f->set_posimargin(0);
        f->set_stormargin(0);
        f->set_exchfare(0);
    }
    return Answer(tzproto::Msg_RspFundQuery, rsp);
}

std::shared_ptr<tzproto::BaseMsg> Risk(const char* degree) {
    tzproto::TradeRspRiskQuery rsp;
    SetHead(rsp, 0);
    auto* r = rsp.add_riskquery();
    r->set_riskdegree(degree);
    r->set_riskgrade("1");
    r->set_debtcall(0);
    return Answer(tzproto::Msg_RspRiskQuery, rsp);
}

std::shared_ptr<tzproto::BaseMsg> Positions(std::vector<PositionRecord> rows) {
    tzproto::TradeRspPositionSplitQuery rsp;
    SetHead(rsp, 0);
    for (const auto& r : rows) {
        auto* p = rsp.add_positionquery();
        p->set_prodcode(r.ProdCode);
        p->set_longorshort(r.LongOrShort);
        p->set_amt(r.Amt);
        p->set_canuse(r.CanUse);
        p->set_dayopen(r.DayOpen);
        p->set_daycov(r.DayCov);
        p->set_openprice(r.OpenPrice);
        p->set_posiprice(r.PosiPrice);
        p->set_margin(r.Margin);
    }
    return Answer(tzproto::Msg_RspPositionSplitQuery, rsp);
}

std::shared_ptr<tzproto::BaseMsg> OrderAccepted() {
    tzproto::TradeRspOrder rsp;
    SetHead(rsp, 0);
    rsp.mutable_order()->set_localorderno("1");
    return Answer(tzproto::Msg_RspOrder, rsp);
}

// Every cell's text, in the cell's own font, fits inside its column's margins.
void ExpectWhole(CGridCtrlEx* grid, const char* list) {
    CClientDC dc(grid);
    for (int row = 0; row < grid->GetRowCount(); ++row)
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
            GV_ITEM item;
            item.row = row, item.col = col, item.mask = GVIF_TEXT | GVIF_FONT | GVIF_MARGIN;
            grid->GetItem(&item);
            CFont font;
            font.CreateFontIndirect(&item.lfFont);
            CFont* old = dc.SelectObject(&font);
            const int text = dc.GetTextExtent(item.strText).cx;
            dc.SelectObject(old);
            EXPECT_LE(text + 2 * (int)item.nMargin, grid->GetColumnWidth(col))
                << list << " row " << row << " column " << col << ": " << W(item.strText);
        }
}

// Drives the bracket editor's box when it is shown: counts it in `shown` and hands its editor on.
tzwin::DialogDriver BracketEditorDriver(
    int& shown, std::function<void(CSurplusLossWnd* box, CSurplusLoss* editor)> drive) {
    return [&shown, drive](CDialog* d) {
        auto* box = dynamic_cast<CSurplusLossWnd*>(d);
        ASSERT_NE(box, nullptr);
        ++shown;
        drive(box, box->Editor());
    };
}

class TradeWindowsTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        ASSERT_TRUE(CMsgDipatch::GetInstance()->Init());
        TzCfg cfg;
        ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
        cfg.LoadLayOutFile("layout.json");
        cfg.LoadOtherFile();
        TzButtonStyle().LoadButtonColorFile("buttoncolor.json");
        LoadTradeSkinConfig();
        TradeSession::SetLogin("1020000001", "token");
        PositionTable::Replace({});
        TzGlobal::GetInstance()->Set("CurrCanUse", 100000.0, false);

        TradeQuote au = GoldQuote();
        au.preSettle = 550;
        for (int i = 0; i < 5; ++i) {
            au.asks[i] = 561 + i, au.bids[i] = 559 - i;
            au.askVolumes[i] = 10 * (i + 1), au.bidVolumes[i] = 20 * (i + 1);
        }
        quotes.contracts["Au(T+D).SGE"] = au;
        TradeQuote ag = au;
        ag.nameUtf8 = "白银延期";
        ag.decimals = 0, ag.bid1 = 5600, ag.ask1 = 5602, ag.last = 5601;
        quotes.contracts["Ag(T+D).SGE"] = ag;
        quotes.active = {"Au(T+D).SGE", "Ag(T+D).SGE"};
        m_old = SetTradeWndServices({&trade, &cfg_, &quotes, &prompt, nullptr, nullptr});
        seams = std::make_unique<TraderSeamsScope>();
    }
    void TearDown() override {
        if (CTradeSysWnd* w = CTradeSysWnd::Instance()) w->DestroyWindow();
        tztesting::PumpUntilIdle();
        seams.reset();
        SetTradeWndServices(m_old);
        PositionTable::Replace({});
        TradeSession::Clear();
        AfxGetTrader()->UnInit();
        CMsgDipatch::GetInstance()->UnInit();
        tztesting::UiTest::TearDown();
    }
    CTradeSysWnd* Open() {
        auto* wnd = new CTradeSysWnd;
        if (!wnd->Create(CTradeSysWnd::IDD, nullptr)) return nullptr;
        wnd->ShowWindow(SW_SHOWNORMAL);
        return wnd;
    }
    CTrade* Panel(CTradeSysWnd* w) { return dynamic_cast<CTrade*>(w->View(0)); }
    // The lists of the window once they show one long position of 2 lots.
    CTabListArea* ListsWithALongPosition(CTradeSysWnd* w) {
        CTabListArea* lists = Panel(w)->Lists();
        trade.DeliverLast("PositionQuery",
                          Positions({{"Au(T+D)", "long", 2, 2, 2, 0, 555, 555, 78000, 0}}));
        return PumpUntil([&] { return lists->Grid(0)->GetRowCount() == 2; }) ? lists : nullptr;
    }

    FakeTradeSource trade;
    FakeConfigSource cfg_;
    FakeQuotes quotes;
    // The title's funds as a logged-in trader sees them over every page.
    void ShowFunds(CTradeSysWnd* w) {
        trade.DeliverLast("FundQuery", Funds(100000, 1500, 98000));
        trade.DeliverLast("RiskQuery", Risk("0.123456"));
        ASSERT_TRUE(PumpUntil([&] {
            auto v = w->TitleValues();
            return v[L"风险度"] == L"12.34%";
        }));
    }
    // The automatic brackets page of a new window showing the funds, with the configuration's
    // requests so far forgotten; null when the window or the page did not open.
    CAutoTradeSellWnd* OpenAutoBrackets(CTradeSysWnd*& w) {
        w = Open();
        if (!w) return nullptr;
        ShowFunds(w);
        cfg_.Clear();
        w->SendMessage(WM_TRADE_SHOW_VIEW, kViewAutoBrackets, 0);
        return dynamic_cast<CAutoTradeSellWnd*>(w->CurrentView());
    }
    RecordingPrompt prompt;
    std::unique_ptr<TraderSeamsScope> seams;
    TradeWndServices m_old;
};

TEST_F(TradeWindowsTest, WindowShowsFundsSwitchesViewsAndEndsTheLoginWhenClosed) {
    Seen seen;
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(CTradeSysWnd::Instance(), w);
    CRect wr, work;
    w->GetWindowRect(&wr);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(wr, CTradeSysWnd::FirstPlacement(work, nullptr));
    EXPECT_EQ(wr.Size(), CSize(1280, 360));
    EXPECT_EQ(trade.Requests("FundQuery").size(), 1u);
    EXPECT_EQ(trade.Requests("RiskQuery").size(), 1u);
    EXPECT_EQ(cfg_.Calls("ActiveContractCodeGet").size(), 1u);
    ASSERT_NE(Panel(w), nullptr) << "the trade panel is the first view";
    EXPECT_EQ(w->CurrentView(), w->View(0));

    trade.DeliverLast("FundQuery", Funds(100000, 1500, 98000));
    trade.DeliverLast("RiskQuery", Risk("0.123456"));
    ASSERT_TRUE(PumpUntil([&] {
        tztesting::RenderWindow(w);
        auto v = w->TitleValues();
        return v[L"动态权益"] == L"101500.00" && v[L"风险度"] == L"12.34%";
    }));
    EXPECT_EQ(w->TitleValues().at(L"浮动盈亏"), L"1500.00");
    EXPECT_DOUBLE_EQ(TzGlobal::GetInstance()->GetDouble("CurrCanUse"), 98000);

    // The tree: the first row one pixel taller and higher; the chosen group shows its children.
    CTabTreeBar* tree = w->Tree();
    CRect first, second;
    tree->Button(0)->GetWindowRect(&first);
    tree->Button(1)->GetWindowRect(&second);
    tree->ScreenToClient(&first);
    tree->ScreenToClient(&second);
    EXPECT_EQ(first, CRect(0, 0, first.right, 31));
    EXPECT_EQ(second.top, 31);
    EXPECT_EQ(second.Height(), 30);
    EXPECT_FALSE(tree->Button(16)->IsWindowVisible());

    auto press = [&](int id) {
        tree->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, id);
        tztesting::PumpUntilIdle();
    };
    press(3);  // "历史查询" opens its first child
    EXPECT_EQ(w->CurrentId(), 16);
    EXPECT_NE(dynamic_cast<CHistoryTradeQueryWnd*>(w->CurrentView()), nullptr);
    EXPECT_TRUE(tree->Button(16)->IsWindowVisible());
    press(15);
    CTraderPage* orders = w->CurrentView();
    EXPECT_NE(dynamic_cast<CHistoryOrderQueryWnd*>(orders), nullptr);
    press(0);
    EXPECT_EQ(w->CurrentView(), w->View(0));
    EXPECT_FALSE(tree->Button(15)->IsWindowVisible());
    press(3);  // the group remembers its child
    EXPECT_EQ(w->CurrentId(), 15);
    EXPECT_EQ(w->CurrentView(), orders);
    // An id without a view keeps the view on show.
    w->SendMessage(WM_TRADE_SHOW_VIEW, 5, 0);
    EXPECT_EQ(w->CurrentId(), 5);
    EXPECT_EQ(w->CurrentView(), orders);
    press(0);
    ASSERT_TRUE(tztesting::RenderWindowToPng(w, tztesting::GalleryDir() + "trade_window.png"));
    // The rows are flat: each row's four corner pixels are its own fill, with no light dots at
    // either end of a row boundary.
    {
        const auto img = tztesting::RenderWindow(tree);
        for (int id : {0, 1, 2, 3}) {
            if (!tree->Button(id) || !tree->Button(id)->IsWindowVisible()) continue;
            CRect r;
            tree->Button(id)->GetWindowRect(&r);
            tree->ScreenToClient(&r);
            const COLORREF fill = img.Pixel(r.left + 8, r.top + r.Height() / 2);
            for (const CPoint corner :
                 {CPoint(r.left, r.top), CPoint(r.right - 1, r.top), CPoint(r.left, r.bottom - 1),
                  CPoint(r.right - 1, r.bottom - 1)})
                EXPECT_EQ(
                    img.CountNear(RECT{corner.x, corner.y, corner.x + 1, corner.y + 1}, fill, 12),
                    1)
                    << "row " << id << " at " << corner.x << "," << corner.y;
        }
        // Below the last row the tree's right edge is the tree's own colour, as it is beside
        // the rows: no light stripe down to the foot.
        CRect c, last;
        tree->GetClientRect(&c);
        tree->Button(12)->GetWindowRect(&last);
        tree->ScreenToClient(&last);
        ASSERT_LT(last.bottom + 10, c.bottom);
        const COLORREF own = img.Pixel(c.right - 8, last.bottom + 10);
        for (int y = last.bottom + 2; y < c.bottom; y += 7)
            EXPECT_EQ(img.CountNear(RECT{c.right - 1, y, c.right, y + 1}, own, 12), 1)
                << "the edge at " << y;
        // Under a modal box the window is disabled: its rows keep their look (the chosen one and
        // the others), not the near-white of a row that is switched off.
        w->EnableWindow(FALSE);
        const auto blocked = tztesting::RenderWindow(tree);
        w->EnableWindow(TRUE);
        for (int id : {0, 1}) {
            CRect r;
            tree->Button(id)->GetWindowRect(&r);
            tree->ScreenToClient(&r);
            const CPoint at(r.left + 8, r.top + r.Height() / 2);
            EXPECT_EQ(blocked.CountNear(RECT{at.x, at.y, at.x + 1, at.y + 1}, img.Pixel(at), 12), 1)
                << "row " << id;
        }
    }
    // Closing withdraws every pending callback, raises 14 and frees the command name.
    w->ReqQueryAccount();
    ASSERT_GT(trade.Waiting(), 0u);
    w->PostMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(
        PumpUntil([&] { return CTradeSysWnd::Instance() == nullptr && seen.logouts == 1; }));
    EXPECT_EQ(trade.Waiting(), 0u);
    EXPECT_TRUE(CCmdCenter::getInstance()->Register(
        "TradeSysWnd", [](std::string, std::string) { return false; }));
    CCmdCenter::getInstance()->UnRegister("TradeSysWnd");
}

TEST_F(TradeWindowsTest, FailedRefreshesMarkTheTitleFiguresAndTheListsUntilAGoodAnswer) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    auto equity = [&] {
        auto v = w->TitleValues();
        return v[L"动态权益"];
    };
    // The server's floating profit agrees with the position's at the last price 560.
    trade.DeliverLast("FundQuery", Funds(100000, 1500, 98000));
    trade.DeliverLast("PositionQuery",
                      Positions({{"Au(T+D)", "long", 2, 2, 2, 0, 559.25, 559.25, 78000, 0}}));
    ASSERT_TRUE(PumpUntil([&] {
        tztesting::RenderWindow(w);
        return equity() == L"101500.00";
    }));
    // The next refresh of the funds and of the positions is lost on the way.
    w->ReqQueryAccount();
    Panel(w)->RefreshView();
    tztesting::PumpUntilIdle();
    trade.DeliverLast("FundQuery", HeadError(6666, "通信超时"));
    trade.DeliverLast("PositionQuery", HeadError(6666, "读取通讯数据失败"));
    ASSERT_TRUE(PumpUntil([&] { return !w->Model().FundsStale().empty(); }));
    tztesting::PumpUntilIdle();
    // The figures of the last answer stay, marked; nothing went to a box.
    EXPECT_EQ(w->Model().FundsStale(), L"通信超时");
    EXPECT_EQ(equity(), L"101500.00");
    EXPECT_TRUE(prompt.asked.empty());
    ASSERT_TRUE(
        tztesting::RenderWindowToPng(w, tztesting::GalleryDir() + "trade_window_stale.png"));
    // The next good answer takes the mark away.
    w->ReqQueryAccount();
    trade.DeliverLast("FundQuery", Funds(100100, 1500, 98000));
    ASSERT_TRUE(PumpUntil([&] {
        tztesting::RenderWindow(w);
        return w->Model().FundsStale().empty() && equity() == L"101600.00";
    }));
}

// Each need sends its query once: a click on a tab of the lists sends each list query once, and
// a page shown for the first time is not asked again right after it queried at its creation.
TEST_F(TradeWindowsTest, TabsAndPagesSendEachQueryOnce) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    tztesting::PumpUntilIdle();
    const char* const lists[] = {"MatchQuery", "OrderQuery", "PositionQuery"};
    for (const char* kind : lists) EXPECT_EQ(trade.Requests(kind).size(), 1u) << kind;

    CSSCustomTab* tabs = Panel(w)->Lists()->Tabs();
    ASSERT_NE(tabs, nullptr);
    for (int tab : {1, 2, 0}) {
        trade.Forget();
        tztesting::Click(tabs, tabs->GetTabRect(tab).CenterPoint());
        tztesting::PumpUntilIdle();
        EXPECT_EQ(Panel(w)->Lists()->Model().CurrentTab(), tab);
        for (const char* kind : lists) EXPECT_EQ(trade.Requests(kind).size(), 1u) << kind << tab;
    }

    CTabTreeBar* tree = w->Tree();
    auto press = [&](int id) {
        tree->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, id);
        tztesting::PumpUntilIdle();
    };
    press(21);  // 资金明细, made now
    EXPECT_EQ(seams->api.Requests("FundDetailQuery").size(), 1u);
    press(0);
    press(21);  // shown again: asked again
    EXPECT_EQ(seams->api.Requests("FundDetailQuery").size(), 2u);
}

TEST_F(TradeWindowsTest, SkinHoldsTheImagesOfTheTradeWindowsAtTheirDrawnSizes) {
    const struct {
        const char* path;
        UINT w, h;
    } images[] = {
        {"img0/Trade_logo.png", 28, 28},
        {"img0/Trade_help.png", 15, 15},
        {"img0/TradeRefresh/Refresh_nor.png", 15, 15},
        {"img0/TradeRefresh/Refresh_hover.png", 15, 15},
        {"img0/TradeRefresh/Refresh_click.png", 15, 15},
        {"img0/TradeRefresh/Refresh_disable.png", 15, 15},
        {"img0/TradeLock/lock.png", 20, 20},
        {"img0/TradeLock/Unlock.png", 20, 20},
        {"img0/sight.png", 18, 18},
        {"img0/TradeDeleteBtn/delete_nor.png", 54, 24},
        {"img0/TradeDeleteBtn/delete_hover.png", 54, 24},
        {"img0/TradeDeleteBtn/delete_click.png", 54, 24},
        {"img0/TradeDeleteBtn/delete_disable.png", 54, 24},
        {"img0/checkbox/Checkbox_nor.png", 16, 16},
        {"img0/checkbox/Checkbox_down.png", 16, 16},
        {"img0/btn/BtnPlusLoss.png", 16, 16},
        {"img0/btn/BtnUnwind.png", 16, 16},
        {"img/enable.png", 26, 20},
        {"img/disable.png", 26, 20},
    };
    for (const auto& i : images) {
        Gdiplus::Image* image = TradeImage(i.path);
        ASSERT_NE(image, nullptr) << i.path;
        EXPECT_EQ(image->GetWidth(), i.w) << i.path;
        EXPECT_EQ(image->GetHeight(), i.h) << i.path;
    }
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->HasLogo());
}

TEST(TradeWindowPlacement, OpensInsideTheWorkAreaBetweenTheMainWindowsTitleAndStatusBar) {
    const CRect work(0, 0, 1920, 1040);  // a task bar below
    struct Case {
        const char* what;
        CRect main;  // the main window's client area (screen); empty: no main window
        CRect expected;
        CRect statusBar = CRect();  // the main window's, empty: none
    } cases[] = {
        {"no main window: the bottom of the work area", CRect(), CRect(0, 680, 1280, 1040)},
        {"along the bottom of the main window", CRect(100, 50, 1500, 900),
         CRect(100, 540, 1380, 900)},
        {"below a main window with room under it", CRect(100, 50, 1500, 600),
         CRect(100, 600, 1380, 960)},
        {"a main window reaching past the work area", CRect(-8, -8, 1928, 1048),
         CRect(0, 680, 1280, 1040)},
        {"a short main window low on the screen keeps its title bar in view",
         CRect(0, 600, 1400, 800), CRect(0, 640, 1280, 1000)},
        {"a narrow main window far right: the window as narrow, inside it",
         CRect(1500, 100, 1920, 800), CRect(1500, 440, 1920, 800)},
        {"below a narrower main window with room under it: as wide as it",
         CRect(200, 100, 1000, 500), CRect(200, 500, 1000, 860)},
        {"along the bottom, just above the main window's status bar", CRect(0, 0, 1920, 1040),
         CRect(0, 650, 1280, 1010), CRect(0, 1010, 1920, 1040)},
        {"a status bar below the main window's bottom is not there to keep",
         CRect(100, 50, 1500, 900), CRect(100, 540, 1380, 900), CRect(100, 950, 1500, 980)},
        {"room below the main window: the status bar is not covered anyway",
         CRect(100, 50, 1500, 600), CRect(100, 600, 1380, 960), CRect(100, 570, 1500, 600)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTradeSysWnd::FirstPlacement(work, c.main.IsRectEmpty() ? nullptr : &c.main,
                                               c.statusBar.IsRectEmpty() ? nullptr : &c.statusBar),
                  c.expected)
            << c.what;
    // A work area smaller than the window: its top-left corner stays on the screen.
    EXPECT_EQ(CTradeSysWnd::FirstPlacement(CRect(0, 30, 1024, 300), nullptr),
              CRect(0, 30, 1280, 390));
}

TEST_F(TradeWindowsTest, RemoteLoginNoticeAsksOnceAndClosesOnCancel) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    prompt.answer = IDCANCEL;
    for (int i = 0; i < 2; ++i)
        PostMessageOwned(w->GetSafeHwnd(), WM_TRADE_NOTIFY_ERROR, 7000,
                         std::make_unique<CString>(L"异地"));
    ASSERT_TRUE(PumpUntil([&] { return CTradeSysWnd::Instance() == nullptr; }));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0], L"用户异地登录，是否重新登录?");
}

TEST_F(TradeWindowsTest, NoAffordableLotShowsTheFundsBoxWhoseTransferOpensTheBankPage) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabVeneerBar* board = Panel(w)->Board();
    ASSERT_TRUE(PumpUntil([&] { return W(board->ContractCode()) == L"Au(T+D)"; }));
    trade.DeliverLast("FundQuery", Funds(0, 0, 0));
    ASSERT_TRUE(PumpUntil(
        [&] { return W(board->MaxLotsLabel()->GetButtonText()) == L"最大可买手数:0手"; }));
    int shown = 0;
    int answer = 1002;
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        auto* box = dynamic_cast<COrderConfirmationBox*>(d);
        ASSERT_NE(box, nullptr);
        if (++shown == 1) {
            EXPECT_EQ(W(box->GetTitleText()), L"操作确认");
            EXPECT_EQ(W(box->OkButton()->GetButtonText()), L"立即转账");
            EXPECT_EQ(W(box->CancelButton()->GetButtonText()), L"取消");
            // "立即转账" keeps a margin to its button's border on each side.
            CRect ok;
            box->OkButton()->GetClientRect(&ok);
            const LOGFONTW font = TradeSkin::Font("TradeSystem", "ConfirmBtnFont");
            CClientDC dc(box);
            const SIZE text =
                MeasureTextGdiPlus(L"立即转账", font.lfHeight, font.lfFaceName, 400, &dc);
            EXPECT_GE(ok.Width(), text.cx + 16);
            const auto image = tztesting::RenderWindow(box);
            EXPECT_TRUE(image.SavePng(tztesting::GalleryDir() + "trade_funds_shortage.png"));
            // The message in black on the content area, between the title and the buttons.
            CRect content(0, box->GetTitleHeight(), image.Width(), image.Height() - 50);
            EXPECT_GT(image.CountNear(content, RGB(0, 0, 0), 60), 0);
        }
        d->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, answer);
    });
    board->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1004);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(trade.Requests("Order").empty());
    EXPECT_EQ(w->CurrentView(), w->View(0)) << "cancelled: the panel stays";
    answer = 1001;  // 立即转账
    board->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1005);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(trade.Requests("Order").empty());
    ASSERT_TRUE(PumpUntil([&] { return w->CurrentId() == 1; })) << "the bank-transfer page";
}

TEST_F(TradeWindowsTest, BoardOrderGoesThroughTheConfirmationBoxAndTheFillReachesTheGrid) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTrade* panel = Panel(w);
    CTabVeneerBar* board = panel->Board();
    ASSERT_TRUE(PumpUntil([&] { return W(board->ContractCode()) == L"Au(T+D)"; }));
    tztesting::PumpUntilIdle();
    CRect br;
    board->GetWindowRect(&br);
    EXPECT_EQ(br.Width(), 220);
    EXPECT_EQ(W(board->PriceField()->GetText()), L"对手价");
    EXPECT_EQ(W(board->OrderButton(1004)->GetPriceLine()), L"561.00");
    EXPECT_EQ(W(board->OrderButton(1004)->GetActionLine()), L"买多");
    EXPECT_EQ(W(board->OrderButton(1005)->GetPriceLine()), L"559.00");
    EXPECT_FALSE(board->OrderButton(1006)->IsButtonEnabled()) << "no position yet";
    // 100000 / ((0.07 + 0.0008) * 560) / 1000 -> 2 lots of Au(T+D).
    EXPECT_EQ(W(board->MaxLotsLabel()->GetButtonText()), L"最大可买手数:2手");
    {
        // The number read before every order stands out from the white board (4.5:1 at least).
        const auto img = tztesting::RenderWindow(board->MaxLotsLabel());
        auto luminance = [](COLORREF c) {
            auto channel = [](int v) {
                const double s = v / 255.0;
                return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) +
                   0.0722 * channel(GetBValue(c));
        };
        double darkest = 1;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x)
                darkest = std::min(darkest, luminance(img.Pixel(x, y)));
        EXPECT_GE((1.0 + 0.05) / (darkest + 0.05), 4.5);
    }
    // New funds show at once, without a quote or a press.
    trade.DeliverLast("FundQuery", Funds(300000, 0, 300000));
    ASSERT_TRUE(PumpUntil(
        [&] { return W(board->MaxLotsLabel()->GetButtonText()) == L"最大可买手数:7手"; }));

    // The box shows the order's lines; OK sends it, Cancel sends nothing.
    int shown = 0;
    int answer = IDOK;
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        auto* box = dynamic_cast<COrderConfirmationBox*>(d);
        ASSERT_NE(box, nullptr);
        if (++shown == 1) {
            EXPECT_EQ(W(box->GetTitleText()), L"下单确认");
            const auto image = tztesting::RenderWindow(box);
            EXPECT_TRUE(image.SavePng(tztesting::GalleryDir() + "trade_confirmation_box.png"));
            // The action "买多" in the opening colour somewhere in the content.
            CRect content(0, box->GetTitleHeight(), image.Width(), image.Height() - 50);
            EXPECT_GT(image.CountNear(content, OrderActionColour(L"买多"), 40), 0);
            // A frame all round, so the white box has an edge on the white page under it.
            const int wd = image.Width(), ht = image.Height();
            for (const CRect& edge : {CRect(0, 0, wd, 1), CRect(0, ht - 1, wd, ht),
                                      CRect(0, 0, 1, ht), CRect(wd - 1, 0, wd, ht)})
                EXPECT_EQ(image.CountNear(edge, RGB(255, 255, 255), 24), 0)
                    << edge.left << "," << edge.top;
        }
        d->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, answer == IDOK ? 1001 : 1002);
    });
    board->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1004);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(ConfirmationLines()[2], L"买多");
    auto order = trade.Last("Order");
    EXPECT_EQ(order.code, "Au(T+D)");
    EXPECT_EQ(order.bs, "b");
    EXPECT_EQ(order.flag, "0");
    EXPECT_DOUBLE_EQ(order.price, 561);
    EXPECT_EQ(order.quantity, 1);
    answer = IDCANCEL;
    board->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1004);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(trade.Requests("Order").size(), 1u);

    // The accepted order refreshes the lists; the position shows with its profit by lot size.
    trade.Forget();
    trade.Deliver(order.serial, OrderAccepted());
    ASSERT_TRUE(PumpUntil([&] { return !trade.Requests("PositionQuery").empty(); }));
    trade.DeliverLast("PositionQuery",
                      Positions({{"Au(T+D)", "long", 2, 2, 2, 0, 555, 555, 78000, 0}}));
    CGridCtrlEx* grid = panel->Lists()->Grid(0);
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRowCount() == 2; }));
    EXPECT_EQ(W(grid->GetItemText(1, 0)), L"Au(T+D)");
    EXPECT_EQ(W(grid->GetItemText(1, 2)), L"多");
    GV_ITEM direction;
    direction.row = 1, direction.col = 2, direction.mask = GVIF_FGCLR;
    ASSERT_TRUE(grid->GetItem(&direction));
    // Red, in the skin's rise colour on the selected row's dark background.
    EXPECT_EQ(direction.crFgClr, TzCfg().GetColor("rise"));
    EXPECT_EQ(W(grid->GetItemText(1, 5)), L"10000.00") << "(560 - 555) x 2 lots x 1000";
    ASSERT_TRUE(PumpUntil([&] { return board->OrderButton(1006)->IsButtonEnabled(); }));
    EXPECT_EQ(W(board->OrderButton(1006)->GetPriceLine()), L"559.00") << "a long closes by selling";
    ExpectWhole(grid, "positions");
    ASSERT_TRUE(tztesting::RenderWindowToPng(w, tztesting::GalleryDir() + "trade_panel.png"));
    // The selected row is one band: its bracket cell (the icon's) on the selection colour too,
    // beside the cells, not on a grey of its own.
    {
        const auto img = tztesting::RenderWindow(grid);
        CRect bracket, amount;
        ASSERT_TRUE(grid->GetCellRect(1, 7, &bracket) && grid->GetCellRect(1, 6, &amount));
        const COLORREF band = img.Pixel(amount.left + 3, amount.top + 3);
        EXPECT_EQ(img.CountNear(
                      RECT{bracket.left + 2, bracket.top + 2, bracket.left + 6, bracket.top + 6},
                      band, 8),
                  16);
    }
}

// The money figures of the lists: the positions' profits follow the quotes, a position whose
// lots were all closed leaves the list, and a close deal shows what it earned on the lots it
// closed (the day's lots first, at their price).
TEST_F(TradeWindowsTest, ListFiguresFollowTheMarketAndAgreeWithTheHandSums) {
    quotes.contracts["Au(T+D).SGE"].last = 506.03;
    quotes.contracts["Au(T+D).SGE"].preSettle = 571.73;
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabListArea* lists = Panel(w)->Lists();
    CGridCtrlEx* grid = lists->Grid(0);
    // Filled at 506.04 while the terminal's last quote was still 506.03.
    trade.DeliverLast("PositionQuery",
                      Positions({{"Au(T+D)", "long", 1, 1, 1, 0, 506.04, 506.04, 50604, 0}}));
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRowCount() == 2; }));
    EXPECT_EQ(W(grid->GetItemText(1, 5)), L"-10.00") << "(506.03 - 506.04) x 1 x 1000";
    // The next quote, 506.09: +50, without a new positions answer.
    quotes.contracts["Au(T+D).SGE"].last = 506.09;
    const size_t asked = trade.Requests("PositionQuery").size();
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_dyna_update);
    ASSERT_TRUE(PumpUntil([&] { return W(grid->GetItemText(1, 5)) == L"50.00"; }))
        << W(grid->GetItemText(1, 5));
    EXPECT_EQ(trade.Requests("PositionQuery").size(), asked);
    // No latest price: no figure.
    quotes.contracts["Au(T+D).SGE"].last = 0;
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_dyna_update);
    ASSERT_TRUE(PumpUntil([&] { return W(grid->GetItemText(1, 5)) == L"-"; }));
    quotes.contracts["Au(T+D).SGE"].last = 569.27;

    // Closed at 569.19 and opened again at 569.23: the server's row of the closed lot (Amt 0)
    // is not shown, the new lot earns 0.04 x 1000.
    lists->RefreshLists();
    trade.DeliverLast("PositionQuery",
                      Positions({{"Au(T+D)", "long", 1, 1, 2, 1, 569.23, 569.23, 56923, 0},
                                 {"Au(T+D)", "short", 0, 0, 0, 0, 0, 0, 0, 0}}));
    ASSERT_TRUE(PumpUntil([&] { return W(grid->GetItemText(1, 5)) == L"40.00"; }))
        << W(grid->GetItemText(1, 5));
    EXPECT_EQ(grid->GetRowCount(), 2);

    // The deals: opened at 569.08, closed at 569.19: +110.
    lists->SelectTab(2);
    tzproto::TradeRspMatchQuery deals;
    SetHead(deals, 0);
    const struct {
        const char *time, *no, *bs, *flag, *type;
        double price;
    } rows[] = {{"93000", "M1", "b", "0", "4041", 569.08},
                {"94000", "M2", "s", "1", "4043", 569.19},
                {"95000", "M3", "b", "0", "4041", 569.23}};
    for (const auto& r : rows) {
        auto* m = deals.add_matchquery();
        m->set_exchdate("20261228"), m->set_exchtime(r.time), m->set_matchno(r.no);
        m->set_orderno(r.no), m->set_prodcode("Au(T+D)"), m->set_matchprice(r.price);
        m->set_matchamount(1), m->set_bs(r.bs), m->set_offsetflag(r.flag), m->set_deliflag("");
        m->set_exchbal(r.price * 1000), m->set_exchfare(0), m->set_margin(0);
        m->set_localorderno(r.no), m->set_exchtype(r.type);
    }
    trade.DeliverLast("MatchQuery", Answer(tzproto::Msg_RspMatchQuery, deals));
    CGridCtrlEx* dealGrid = lists->Grid(2);
    ASSERT_TRUE(PumpUntil([&] { return dealGrid->GetRowCount() == 4; }));
    EXPECT_EQ(W(dealGrid->GetItemText(1, 6)), L"-");
    EXPECT_EQ(W(dealGrid->GetItemText(2, 6)), L"110.00") << "(569.19 - 569.08) x 1 x 1000";
    EXPECT_EQ(W(dealGrid->GetItemText(3, 6)), L"-");
}

// The board's price field as a trader types in it: no more decimals than the contract's, Ctrl+A
// over a price a click put in, and the maximum lots at the typed price.
// Every figure of the lists stands whole in its column at the trading window's own size, up to
// nine digits of money: a 1561110.00 deal lost its leading 1 under the column before it.
TEST_F(TradeWindowsTest, ListColumnsHoldTheirFiguresWhole) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabListArea* lists = Panel(w)->Lists();
    trade.DeliverLast(
        "PositionQuery",
        Positions({{"Au(T+D)", "long", 9000, 9000, 0, 0, 520.37, 520.37, 123456789.12, 0},
                   {"Au(T+D)", "short", 10, 10, 0, 0, 575.5, 575.5, 5755000, 0}}));
    ASSERT_TRUE(PumpUntil([&] { return lists->Grid(0)->GetRowCount() == 3; }));
    EXPECT_EQ(W(lists->Grid(0)->GetItemText(1, 5)), L"90000000.00") << "9000 x 10 x 1000";
    ExpectWhole(lists->Grid(0), "positions");
    // A profit that grows past the room kept for it as the market moves.
    quotes.contracts["Au(T+D).SGE"].last = 700;
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_dyna_update);
    ASSERT_TRUE(
        PumpUntil([&] { return W(lists->Grid(0)->GetItemText(1, 5)) == L"1350000000.00"; }));
    ExpectWhole(lists->Grid(0), "positions at 700");

    lists->SelectTab(2);
    tzproto::TradeRspMatchQuery deals;
    SetHead(deals, 0);
    const struct {
        const char* no;
        int lots;
        double amount, fee;
    } rows[] = {{"M1", 3, 1561110, 780.555},
                {"M2", 2, 1040780, 520.39},
                {"M3", 1000, 520370000, 260185},
                {"M4", 1, 520370, 260.19}};
    for (const auto& r : rows) {
        auto* m = deals.add_matchquery();
        m->set_exchdate("20261228"), m->set_exchtime("221633"), m->set_matchno(r.no);
        m->set_orderno(r.no), m->set_prodcode("Au(T+D)"), m->set_matchprice(520.37);
        m->set_matchamount(r.lots), m->set_bs("b"), m->set_offsetflag("0"), m->set_deliflag("");
        m->set_exchbal(r.amount), m->set_exchfare(r.fee), m->set_margin(0);
        m->set_localorderno(r.no), m->set_exchtype("4047");
    }
    trade.DeliverLast("MatchQuery", Answer(tzproto::Msg_RspMatchQuery, deals));
    CGridCtrlEx* grid = lists->Grid(2);
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRowCount() == 5; }));
    EXPECT_EQ(W(grid->GetItemText(1, 5)), L"1561110.00");
    EXPECT_EQ(W(grid->GetItemText(3, 5)), L"520370000.00");
    ExpectWhole(grid, "deals");
    // The columns still fill the list's width and show within it.
    CRect view;
    grid->GetClientRect(&view);
    int total = 0;
    for (int col = 0; col < grid->GetColumnCount(); ++col) total += grid->GetColumnWidth(col);
    EXPECT_LE(total, view.Width());
    EXPECT_GE(total, view.Width() - grid->GetColumnCount());
    ASSERT_TRUE(tztesting::RenderWindowToPng(w, tztesting::GalleryDir() + "trade_panel_deals.png"));
}

TEST_F(TradeWindowsTest, PriceFieldTakesTheContractsDecimalsAndMaxLotsFollowIt) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabVeneerBar* board = Panel(w)->Board();
    ASSERT_TRUE(PumpUntil([&] { return W(board->ContractCode()) == L"Au(T+D)"; }));
    tztesting::PumpUntilIdle();
    board->SetOrderPrice(568.18);  // a click in the order book
    CComEditEx* price = board->PriceField();
    price->SetFocus();
    tztesting::TypeText(L"500");
    tztesting::PumpUntilIdle();
    EXPECT_EQ(W(price->GetText()), L"568.18") << "a third decimal is refused";
    tztesting::PressKey('A', tztesting::kControl);
    tztesting::TypeText(L"200.005");
    tztesting::PumpUntilIdle();
    EXPECT_EQ(W(price->GetText()), L"200.00");
    // 100000 / ((0.07 + 0.0008) x 200) = 7062 g: 7 lots (2 at the last price 560).
    ASSERT_TRUE(PumpUntil([&] {
        return W(board->MaxLotsLabel()->GetButtonText()) == L"最大可买手数:7手";
    })) << W(board->MaxLotsLabel()->GetButtonText());
}

TEST_F(TradeWindowsTest, TradeCommandFillsTheBoardThroughTheTradingWindow) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabVeneerBar* board = Panel(w)->Board();
    ASSERT_TRUE(PumpUntil([&] { return W(board->ContractCode()) == L"Au(T+D)"; }));
    struct Case {
        const char* params;
        const wchar_t* contract;
        const wchar_t* price;
    } cases[] = {
        {"Wnd=trade&Event=tradeUpdtaeQutoItem&Obj=Ag(T%2BD).SGE&tradeCurrPrice=5590", L"Ag(T+D)",
         L"5590"},
        {"Wnd=trade&Event=other&Obj=Au(T%2BD).SGE&tradeCurrPrice=380.5", L"Ag(T+D)", L"5590"},
        {"Wnd=trade&Event=tradeUpdtaeQutoItem&Obj=Pt(T%2BD).SGE&tradeCurrPrice=1", L"Ag(T+D)",
         L"5590"},
        {"Wnd=trade&Event=tradeUpdtaeQutoItem&Obj=Au(T%2BD).SGE&tradeCurrPrice=380.5", L"Au(T+D)",
         L"380.50"},
    };
    for (const Case& c : cases) {
        std::string cmd = std::string("TradeSysWnd?") + c.params;
        CCmdCenter::getInstance()->SendCmdToWnd(cmd);
        tztesting::PumpUntilIdle();
        EXPECT_EQ(W(board->ContractChoice()->GetDataValue(board->ContractChoice()->GetCurSel())),
                  c.contract)
            << c.params;
        EXPECT_EQ(W(board->PriceField()->GetText()), c.price) << c.params;
    }
    EXPECT_EQ(W(board->LotsField()->GetText()), L"1");
    EXPECT_EQ(W(board->OrderButton(1004)->GetPriceLine()), L"380.50");
}

TEST_F(TradeWindowsTest, ContractChoiceFillsWhenTheActiveContractsArriveAndKeepsTheTradersPick) {
    quotes.active.clear();  // the configuration service has not answered yet
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabVeneerBar* board = Panel(w)->Board();
    CComBoxEx* choice = board->ContractChoice();
    tztesting::PumpUntilIdle();
    ASSERT_EQ(choice->GetCount(), 0);
    auto arrive = [&](std::vector<std::string> keys) {
        quotes.active = std::move(keys);
        CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_active_contracts_update);
    };
    auto chosen = [&] { return W(choice->GetDataValue(choice->GetCurSel())); };

    arrive({"Au(T+D).SGE", "Ag(T+D).SGE"});
    ASSERT_TRUE(PumpUntil([&] { return W(board->ContractCode()) == L"Au(T+D)"; }));
    EXPECT_EQ(choice->GetCount(), 2);
    EXPECT_EQ(W(board->OrderButton(1004)->GetPriceLine()), L"561.00");

    // The trader picks silver at a price of his own; a new list that still holds it keeps both.
    choice->SetCurSelByValue(L"Ag(T+D)");
    board->SendMessage(SSWM_COMBOXEX_SELCHANGE, (WPARAM)choice->GetCurSel(), 0);
    board->SetOrderPrice(5590);
    arrive({"Pt(T+D).SGE", "Ag(T+D).SGE", "Au(T+D).SGE"});
    ASSERT_TRUE(PumpUntil([&] { return choice->GetCount() == 3; }));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(chosen(), L"Ag(T+D)");
    EXPECT_EQ(W(board->ContractCode()), L"Ag(T+D)");
    EXPECT_EQ(W(board->PriceField()->GetText()), L"5590");

    // A list without it: the first contract, in the opponent-price mode.
    arrive({"Pt(T+D).SGE", "Au(T+D).SGE"});
    ASSERT_TRUE(PumpUntil([&] { return W(board->ContractCode()) == L"Pt(T+D)"; }));
    EXPECT_EQ(chosen(), L"Pt(T+D)");
    EXPECT_EQ(W(board->PriceField()->GetText()), L"对手价");
}

TEST_F(TradeWindowsTest, LockTogglesTheContractChoice) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabVeneerBar* board = Panel(w)->Board();
    for (bool locked : {true, false}) {
        board->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1013);
        EXPECT_EQ(board->IsLocked(), locked);
        EXPECT_EQ(board->ContractChoice()->IsWindowEnabled() != FALSE, !locked);
    }
}

TEST_F(TradeWindowsTest, SettingsPageSavesTheBoxesWithTheCurrentAutomaticSwitch) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    ShowFunds(w);
    // "设置" opens its child "交易设置" (id 9).
    w->Tree()->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 8);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(w->CurrentId(), 9);
    auto* page = dynamic_cast<CTradeSettingsWnd*>(w->CurrentView());
    ASSERT_NE(page, nullptr);
    w->SendMessage(WM_TRADE_SHOW_VIEW, kViewSettings, 0);
    EXPECT_NE(w->CurrentView(), page) << "ids 8 and 9 have a page each";
    w->SendMessage(WM_TRADE_SHOW_VIEW, kViewTradeSettings, 0);
    ASSERT_EQ(w->CurrentView(), page);
    ASSERT_EQ(page->CheckBoxes().size(), 5u);
    for (CCheckEx* b : page->CheckBoxes()) EXPECT_EQ(b->GetValue(), 1);
    {
        // Each check image stands on its label's line: the middles of the two inks agree.
        const auto img = tztesting::RenderWindow(page);
        auto middle = [&](RECT r, COLORREF colour, int tolerance) {
            int first = -1, last = -1;
            for (int y = r.top; y < r.bottom; ++y)
                if (img.CountNear(RECT{r.left, y, r.right, y + 1}, colour, tolerance) > 0) {
                    if (first < 0) first = y;
                    last = y;
                }
            return first < 0 ? -100.0 : (first + last) / 2.0;
        };
        for (CCheckEx* b : page->CheckBoxes()) {
            CRect r;
            b->GetWindowRect(&r);
            page->ScreenToClient(&r);
            const RECT band{r.left, r.top - 6, r.right, r.bottom + 6};
            const RECT label{r.right + 10, r.top - 6, r.right + 90, r.bottom + 6};
            const double image = middle(band, RGB(26, 143, 245), 40);
            const double text = middle(label, RGB(0, 0, 0), 100);
            EXPECT_NEAR(image, text, 1.0) << "box at " << r.top;
        }
    }
    ASSERT_TRUE(tztesting::RenderWindowToPng(w, tztesting::GalleryDir() + "trade_settings.png"));

    page->CheckBoxes()[1]->SetValue(0);  // "下单确认"
    page->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1005);
    EXPECT_TRUE(cfg_.Calls("BaseConfigSet").empty()) << "only the OK button saves";
    page->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1006);
    auto set = cfg_.Last("BaseConfigSet");
    TDealInfo deal;
    TzCfg().GetDealInfo(deal);
    EXPECT_EQ(set.text, deal.StopLoss ? "101111" : "101110");

    // The stored settings come back through the data store's notification.
    const TDealInfo saved = deal;
    deal.IsOrder = false;
    TzCfg().SetDealInfo(deal);
    page->CheckBoxes()[1]->SetValue(1);
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_setting_update);
    ASSERT_TRUE(PumpUntil([&] { return page->CheckBoxes()[1]->GetValue() == 0; }));
    TzCfg().SetDealInfo(saved);
}

// A main window of the test's own for the process while it lives, over the given screen area.
struct MainWindowScope {
    explicit MainWindowScope(const CRect& area) {
        app = AfxGetThread();
        if (!app) ownApp = std::make_unique<CWinApp>(L"trade"), app = ownApp.get();
        before = app->m_pMainWnd;
        created = main.CreateEx(0, nullptr, L"Varesto", WS_POPUP | WS_VISIBLE, area, nullptr, 0);
        if (created) app->m_pMainWnd = &main;
    }
    ~MainWindowScope() {
        app->m_pMainWnd = before;
        main.DestroyWindow();
    }
    std::unique_ptr<CWinApp> ownApp;
    CWinApp* app = nullptr;
    CWnd* before = nullptr;
    CWnd main;
    bool created = false;
};

// The trading window along the bottom of a main window that fills the work area but for a band:
// the editor, centred on the trading window, would hang below the main window.
TEST_F(TradeWindowsTest, BracketEditorSavesThePositionsBracketsAndClosesOnTheAnswer) {
    CRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const CRect mainRect(work.left, work.top, work.right, work.bottom - 40);
    MainWindowScope scope(mainRect);
    ASSERT_TRUE(scope.created);
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    w->MoveWindow(mainRect.left, mainRect.bottom - 360, mainRect.Width(), 360);
    CTabListArea* lists = ListsWithALongPosition(w);
    ASSERT_NE(lists, nullptr);

    int shown = 0;
    tztesting::DialogDriverScope driver(
        BracketEditorDriver(shown, [&](CSurplusLossWnd* box, CSurplusLoss* editor) {
            EXPECT_EQ(W(box->GetTitleText()), L"止盈止损");
            tztesting::PumpUntilIdle();
            CRect r, inMain;
            box->GetWindowRect(&r);
            inMain.IntersectRect(&r, &mainRect);
            EXPECT_TRUE(inMain == r) << r.top << " " << r.bottom << " in " << mainRect.bottom;
            CWnd* cancel = ChildButton(editor, 1010);
            ASSERT_NE(cancel, nullptr);
            CRect button, client;
            cancel->GetWindowRect(&button);
            box->ScreenToClient(&button);
            box->GetClientRect(&client);
            EXPECT_EQ(client.bottom - button.bottom, 20) << "no empty band under the buttons";
            editor->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1003);  // "新增"
            ASSERT_EQ(editor->List()->Rows().size(), 1u);
            const BracketOrderRow& row = editor->List()->Rows()[0];
            row.lotsEdit->SetInputString(L"1");
            row.stopEdit->SetInputString(L"550");
            row.takeEdit->SetInputString(L"570");
            editor->StopTicksField()->SetInputString(L"3");
            editor->TakeTicksField()->SetInputString(L"5");
            EXPECT_TRUE(tztesting::RenderWindowToPng(
                box, tztesting::GalleryDir() + "trade_bracket_editor.png"));
            editor->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1011);  // "确定"
            auto sent = cfg_.Last("BracketsOrderSet").Records<BracketRecord>();
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0].bracketflagsetenum(), tzproto::BRACKETFLAG_EARN);
            EXPECT_DOUBLE_EQ(sent[0].oneventprice(), 570);
            EXPECT_DOUBLE_EQ(sent[1].oneventprice(), 550);
            EXPECT_EQ(sent[0].bracketsetenum(), tzproto::S) << "a long closes by selling";
            EXPECT_EQ(sent[0].bracketactionsetenum(), tzproto::BRACKETACTION_NEW);
            EXPECT_TRUE(box->GetSafeHwnd()) << "the box waits for the answer, without blocking";
            tzproto::TradeRspBracketsOrderSet rsp;
            rsp.mutable_head()->set_huserid("u");
            rsp.mutable_head()->set_hrspcode(tzproto::SUCCESS);
            rsp.mutable_head()->set_hrspmsg("");
            cfg_.DeliverLast("BracketsOrderSet", Answer(216, rsp));
        }));
    cfg_.Clear();
    lists->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, CTabListArea::kBrackets);
    EXPECT_EQ(shown, 1);
    EXPECT_NE(std::find(prompt.asked.begin(), prompt.asked.end(), L"止盈止损订单成功!"),
              prompt.asked.end());
    // The saved brackets are read again by the trading window.
    ASSERT_TRUE(PumpUntil([&] { return !cfg_.Calls("BracketsOrderGet").empty(); }));
    // Saved from the row's cell as well: the row stays selected and so do its actions.
    auto actionsOn = [&] {
        for (int b : {CTabListArea::kBrackets, CTabListArea::kClose, CTabListArea::kCloseHalf,
                      CTabListArea::kCloseThird})
            if (!lists->Button(b)->IsButtonEnabled()) return false;
        return true;
    };
    EXPECT_TRUE(actionsOn());
    lists->SendMessage(SSWM_GRIDCTRL_CLICKONCELL, MakeGridCellParam(1, 7),
                       CTabListArea::kPositionsGrid);
    EXPECT_EQ(shown, 2);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(lists->Model().SelectedPosition(), 1);
    EXPECT_TRUE(actionsOn());
}

// The trading window keeps to the main window as it is maximised and restored, until the trader
// puts it elsewhere.
TEST_F(TradeWindowsTest, TradingWindowFollowsTheMainWindowUntilMoved) {
    CRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const CRect restored(work.left + 10, work.top + 10, work.left + 710, work.top + 410);
    MainWindowScope scope(restored);
    ASSERT_TRUE(scope.created);
    CWnd& main = scope.main;
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    auto placed = [&] {
        CRect r;
        w->GetWindowRect(&r);
        return r;
    };
    auto expected = [&](const CRect& mainRect) {
        return CTradeSysWnd::FirstPlacement(work, &mainRect);
    };
    EXPECT_TRUE(placed() == expected(restored));
    for (const CRect& m : {CRect(work), restored}) {
        main.MoveWindow(&m);
        ASSERT_TRUE(tztesting::FireTimer(w->GetSafeHwnd(), 1));
        tztesting::PumpUntilIdle();
        const CRect r = placed(), e = expected(m);
        EXPECT_TRUE(r == e) << r.left << "," << r.top << " " << r.Width() << "x" << r.Height()
                            << " for " << e.left << "," << e.top << " " << e.Width() << "x"
                            << e.Height();
    }
    // Put elsewhere by the trader, it stays there.
    const CRect own(work.left, work.top, work.left + 900, work.top + 300);
    w->MoveWindow(&own);
    main.MoveWindow(&work);
    ASSERT_TRUE(tztesting::FireTimer(w->GetSafeHwnd(), 1));
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(placed() == own);
}

// Both roads to the bracket editor, the toolbar's "止盈止损" and the row's "止损盈" cell, as a
// trader takes them after a trade login: a row added, its fields typed, "确定" saves the bracket
// under the account of the login.
TEST_F(TradeWindowsTest, BracketTypedInTheEditorIsSavedByBothRoads) {
    TradeSession::Clear();
    AfxGetTrader()->SetSessionAccount("8800000001");
    TUserInfo user;
    TzCfg().GetUserInfo(user);
    const std::string token = user.token;
    user.token = "user-token";
    TzCfg().SetUserInfo(user);
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabListArea* lists = Panel(w)->Lists();
    trade.DeliverLast("PositionQuery",
                      Positions({{"Au(T+D)", "long", 2, 2, 2, 0, 555, 555, 78000, 0}}));
    CGridCtrlEx* grid = lists->Grid(0);
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRowCount() == 2; }));
    tztesting::PumpUntilIdle();
    auto centre = [](CWnd* wnd) {
        CRect r;
        wnd->GetClientRect(&r);
        return r.CenterPoint();
    };
    int shown = 0;
    tztesting::DialogDriverScope driver(
        BracketEditorDriver(shown, [&](CSurplusLossWnd*, CSurplusLoss* editor) {
            tztesting::PumpUntilIdle();
            CTZButton* add = ChildButton(editor, 1003);
            ASSERT_NE(add, nullptr);
            tztesting::Click(add, centre(add));
            tztesting::PumpUntilIdle();
            ASSERT_EQ(editor->List()->Rows().size(), 1u);
            const BracketOrderRow& row = editor->List()->Rows()[0];
            for (auto [field, text] :
                 {std::pair{(CWnd*)row.lotsEdit, L"1"}, std::pair{(CWnd*)row.stopEdit, L"550"},
                  std::pair{(CWnd*)row.takeEdit, L"570"}}) {
                tztesting::Click(field, centre(field));
                field->SetFocus();
                tztesting::TypeText(text);
            }
            cfg_.Clear();
            prompt.asked.clear();
            CTZButton* ok = ChildButton(editor, 1011);
            ASSERT_NE(ok, nullptr);
            tztesting::Click(ok, centre(ok));
            tztesting::PumpUntilIdle();
            const auto sent = cfg_.Calls("BracketsOrderSet");
            ASSERT_EQ(sent.size(), 1u) << (prompt.asked.empty() ? L"" : prompt.asked.back());
            EXPECT_EQ(sent[0].userId, "8800000001");
            EXPECT_EQ(sent[0].token, "user-token");
            const auto records = sent[0].Records<BracketRecord>();
            ASSERT_EQ(records.size(), 2u);
            EXPECT_DOUBLE_EQ(records[0].oneventprice(), 570);
            EXPECT_DOUBLE_EQ(records[1].oneventprice(), 550);
            EXPECT_EQ(records[0].countnumber(), 1);
            tzproto::TradeRspBracketsOrderSet rsp;
            rsp.mutable_head()->set_huserid("u");
            rsp.mutable_head()->set_hrspcode(tzproto::SUCCESS);
            rsp.mutable_head()->set_hrspmsg("");
            cfg_.DeliverLast("BracketsOrderSet", Answer(216, rsp));
        }));
    // The toolbar's button (its press opens the editor), then the row's cell (a click).
    lists->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, CTabListArea::kBrackets);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(std::count(prompt.asked.begin(), prompt.asked.end(), L"止盈止损订单成功!"), 1);
    CRect cellRect;
    ASSERT_TRUE(grid->GetCellRect(1, 7, &cellRect));
    tztesting::Click(grid, cellRect.CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return shown == 2; }));
    EXPECT_EQ(std::count(prompt.asked.begin(), prompt.asked.end(), L"止盈止损订单成功!"), 1);
    user.token = token;
    TzCfg().SetUserInfo(user);
    AfxGetTrader()->SetSessionAccount("");
}

// Whether a child shows inside its parent's client area, below a header of the given height.
bool ShownBelow(CWnd* child, CWnd* parent, int header) {
    if (!child->IsWindowVisible()) return false;
    CRect r, c;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    parent->GetClientRect(&c);
    return r.top >= header && r.bottom <= c.bottom;
}

TEST_F(TradeWindowsTest, BracketCellOpensTheEditorOfItsRowWhoseRowsScroll) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabListArea* lists = Panel(w)->Lists();
    trade.DeliverLast("PositionQuery",
                      Positions({{"Au(T+D)", "long", 2, 2, 2, 0, 555, 555, 78000, 0},
                                 {"Ag(T+D)", "short", 3, 3, 3, 0, 5610, 5610, 9000, 0}}));
    CGridCtrlEx* grid = lists->Grid(0);
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRowCount() == 3; }));
    ASSERT_EQ(W(grid->GetItemText(0, 7)), L"止损盈");
    auto cell = [&](int row) { return dynamic_cast<CGridImageButton*>(grid->GetCell(row, 7)); };
    Gdiplus::Image* enabled = TradeImage("img/enable.png");
    Gdiplus::Image* pressed = TradeImage("img/disable.png");
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(cell(0), nullptr) << "the header is a title";
    for (int row : {1, 2}) {
        ASSERT_NE(cell(row), nullptr) << row;
        EXPECT_EQ(cell(row)->GetImage(), enabled) << row;
    }

    int shown = 0;
    tztesting::DialogDriverScope driver(BracketEditorDriver(shown, [&](CSurplusLossWnd* box,
                                                                       CSurplusLoss* editor) {
        EXPECT_EQ(editor->Logic().InfoLine(), L"Ag(T+D), 空单，可设置3手") << "the clicked row";
        EXPECT_EQ(cell(2)->GetImage(), pressed) << "pressed while the editor is open";
        // More rows than the list's height: they scroll under the header, which stays on top.
        CTradeScrollWnd* list = editor->List();
        for (int i = 0; i < 6; ++i) editor->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1003);
        ASSERT_EQ(list->Rows().size(), 6u);
        EXPECT_TRUE(list->HasVerticalBar());
        const int header = CTradeScrollWnd::kHeaderHeight;
        EXPECT_TRUE(ShownBelow(list->Rows()[0].lotsEdit, list, header));
        EXPECT_FALSE(ShownBelow(list->Rows()[5].lotsEdit, list, header));
        list->ScrollTo(0, 100000);
        EXPECT_FALSE(list->Rows()[0].lotsEdit->IsWindowVisible()) << "under the header";
        for (CWnd* field : {(CWnd*)list->Rows()[5].lotsEdit, (CWnd*)list->Rows()[5].deleteButton})
            EXPECT_TRUE(ShownBelow(field, list, header)) << "the last row scrolls fully into view";
        // Rows shown are whole, and the first starts right under the header: no band of a row
        // hidden half-way.
        int firstShown = INT_MAX;
        for (const BracketOrderRow& row : list->Rows()) {
            if (!row.lotsEdit->IsWindowVisible()) continue;
            CRect f;
            row.lotsEdit->GetWindowRect(&f);
            list->ScreenToClient(&f);
            firstShown = std::min<int>(firstShown, f.top);
        }
        EXPECT_LE(firstShown - header,
                  1 + (CTradeScrollWnd::kRowHeight - CTradeScrollWnd::kFieldHeight) / 2)
            << "a hole under the header";
        CRect title;
        list->Title()->GetWindowRect(&title);
        list->ScreenToClient(&title);
        EXPECT_EQ(title.TopLeft(), CPoint(0, 0));
        EXPECT_TRUE(tztesting::RenderWindowToPng(
            box, tztesting::GalleryDir() + "trade_bracket_editor_scrolled.png"));
        // Deleting rows until they fit takes the bar away.
        while (list->Rows().size() > 1)
            list->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0,
                              list->Rows().back().deleteButton->GetIndex());
        EXPECT_FALSE(list->HasVerticalBar());
        EXPECT_TRUE(ShownBelow(list->Rows()[0].lotsEdit, list, header));
        editor->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1010);  // "取消"
    }));
    const size_t saves = cfg_.Calls("BracketsOrderSet").size();  // the clean-up's
    lists->SendMessage(SSWM_GRIDCTRL_CLICKONCELL, MakeGridCellParam(2, 7),
                       CTabListArea::kPositionsGrid);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(lists->Model().SelectedPosition(), 2);
    EXPECT_EQ(cell(2)->GetImage(), enabled) << "back to its look once the editor is closed";
    EXPECT_EQ(cfg_.Calls("BracketsOrderSet").size(), saves) << "cancelled";
    // Other cells, the header and rows past the positions open nothing.
    for (auto [row, col] : {std::pair{1, 0}, std::pair{0, 7}, std::pair{3, 7}})
        lists->SendMessage(SSWM_GRIDCTRL_CLICKONCELL, MakeGridCellParam(row, col),
                           CTabListArea::kPositionsGrid);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(lists->Model().SelectedPosition(), 1);
}

std::shared_ptr<tzproto::BaseMsg> ActiveContracts(const std::vector<std::string>& codes) {
    tzproto::TradeRspActiveContractCodeGet active;
    active.mutable_head()->set_huserid("u");
    active.mutable_head()->set_hrspcode(tzproto::SUCCESS);
    active.mutable_head()->set_hrspmsg("");
    for (const std::string& code : codes) {
        auto* r = active.add_activecontractcodeget();
        r->set_contractcode(code);
        r->set_contractmechanismcode("M-" + code);
        r->set_contractmechanismname("");
        r->set_isactive(true);
        r->set_orderby(0), r->set_countlimit(0), r->set_goodsinstockordelay("");
        r->set_minprice(0), r->set_securitydepositproportion(0), r->set_transactionfare(0);
    }
    return Answer(224, active);
}

TEST_F(TradeWindowsTest, AutomaticBracketsListScrollsUnderItsHeader) {
    CTradeSysWnd* w = nullptr;
    CAutoTradeSellWnd* page = OpenAutoBrackets(w);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> codes;
    for (int i = 0; i < 15; ++i) codes.push_back("C" + std::to_string(i));
    tzproto::TradeRspBracketsGet none;
    none.mutable_head()->set_huserid("u");
    none.mutable_head()->set_hrspcode(tzproto::SUCCESS);
    none.mutable_head()->set_hrspmsg("");
    cfg_.DeliverLast("ActiveContractCodeGet", ActiveContracts(codes));
    cfg_.DeliverLast("BracketsGet", Answer(220, none));
    ASSERT_TRUE(PumpUntil([&] { return page->List() && page->List()->Triples().size() == 15; }));
    CTScrollWnd* list = page->List();
    EXPECT_EQ(list->GetFixedSize(),
              CSize(3 * CTScrollWnd::kCellWidth, CTScrollWnd::HeaderHeight() + 5 * 30));
    ASSERT_TRUE(list->HasVerticalBar());
    const int header = CTScrollWnd::HeaderHeight();
    const auto& t = list->Triples();
    EXPECT_TRUE(ShownBelow(t[0].check, list, header));
    EXPECT_FALSE(ShownBelow(t[14].check, list, header));
    list->ScrollTo(0, 100000);
    EXPECT_FALSE(t[0].check->IsWindowVisible()) << "under the header";
    for (CWnd* c : {(CWnd*)t[14].check, (CWnd*)t[14].stop, (CWnd*)t[14].take})
        EXPECT_TRUE(ShownBelow(c, list, header)) << "the last row in view";
    CRect title;
    list->Title()->GetWindowRect(&title);
    list->ScreenToClient(&title);
    EXPECT_EQ(title, CRect(0, 0, title.Width(), header));
    ASSERT_TRUE(tztesting::RenderWindowToPng(
        w, tztesting::GalleryDir() + "trade_auto_brackets_scrolled.png"));
}

TEST_F(TradeWindowsTest, AutomaticBracketsPageShowsTheMergeAndSendsWhatChanged) {
    CTradeSysWnd* w = nullptr;
    CAutoTradeSellWnd* page = OpenAutoBrackets(w);
    ASSERT_NE(page, nullptr);
    tzproto::TradeRspBracketsGet kept;
    kept.mutable_head()->set_huserid("u");
    kept.mutable_head()->set_hrspcode(tzproto::SUCCESS);
    kept.mutable_head()->set_hrspmsg("");
    auto* k = kept.add_bracketsget();
    k->set_contractcode("Au(T+D)");
    k->set_isshow(true);
    k->set_earnminprice(50);     // take-profit distance
    k->set_deficitminprice(30);  // stop-loss distance
    k->set_lastupdatetime("0");
    k->set_contractmechanismcode("M-Au(T+D)");
    cfg_.DeliverLast("ActiveContractCodeGet",
                     ActiveContracts({"Au(T+D)", "Ag(T+D)", "mAu(T+D)", "Au99.99"}));
    cfg_.DeliverLast("BracketsGet", Answer(220, kept));
    ASSERT_TRUE(PumpUntil([&] { return page->List() && page->List()->Triples().size() == 4; }));
    EXPECT_EQ(page->List()->GetFixedSize().cy, CTScrollWnd::HeaderHeight() + 60) << "two rows";
    const auto& t = page->List()->Triples();
    EXPECT_EQ(t[0].check->GetValue(), 1);
    EXPECT_EQ(W(t[0].stop->GetText()), L"30") << "止损 shows the stop-loss distance";
    EXPECT_EQ(W(t[0].take->GetText()), L"50");
    EXPECT_EQ(t[1].check->GetValue(), 0);
    ASSERT_TRUE(
        tztesting::RenderWindowToPng(w, tztesting::GalleryDir() + "trade_auto_brackets.png"));
    {
        // An empty field's hint is whole inside its field.
        CRect field;
        t[1].stop->GetClientRect(&field);
        const LOGFONTW font = TradeSkin::Font("TradeSystem", "NormalFont");
        CClientDC dc(t[1].stop);
        const SIZE hint =
            MeasureTextGdiPlus(L"个最小变动价位", font.lfHeight, font.lfFaceName, 400, &dc);
        EXPECT_LE(hint.cx + 8, field.Width()) << "the hint is cut";
        // The column titles stand in the size of the codes under them, not a size larger.
        auto inkRows = [](const tztesting::WindowImage& img, RECT r) {
            int rows = 0;
            for (int y = r.top; y < r.bottom; ++y)
                if (img.CountNear(RECT{r.left, y, r.right, y + 1}, RGB(0, 0, 0), 110) > 0) ++rows;
            return rows;
        };
        const auto title = tztesting::RenderWindow(page->List()->Title());
        const auto check = tztesting::RenderWindow(t[1].check);
        const int titleRows = inkRows(title, RECT{15, 0, CTScrollWnd::kStopLeft, title.Height()});
        const int labelRows = inkRows(check, RECT{20, 0, check.Width(), check.Height()});
        EXPECT_GT(labelRows, 0);
        EXPECT_LE(titleRows, labelRows + 1);

        // The notes follow the last row at the page's gap, in the size of the rest of the page.
        const auto shot = tztesting::RenderWindow(page);
        CRect last;
        t[3].stop->GetWindowRect(&last);
        page->ScreenToClient(&last);
        int first = -1;
        for (int y = last.bottom + 1; y < shot.Height() && first < 0; ++y)
            if (shot.CountNear(RECT{10, y, 600, y + 1}, RGB(0, 0, 0), 110) > 0) first = y;
        ASSERT_GT(first, 0) << "no notes";
        EXPECT_LE(first - last.bottom, 45) << "a hole between the rows and the notes";
        int noteRows = 0;
        while (shot.CountNear(RECT{10, first + noteRows, 600, first + noteRows + 1}, RGB(0, 0, 0),
                              110) > 0)
            ++noteRows;
        EXPECT_LE(std::abs(noteRows - labelRows), 1) << "the notes in a font of their own";
    }

    // A distance changed on a contract that stays on is sent, as is a contract switched on.
    t[0].stop->SetInputString(L"40");
    t[1].check->SetValue(1);
    t[1].stop->SetInputString(L"7");
    t[1].take->SetInputString(L"9");
    page->SendMessage(SSWM_SSBUTTONEX_BUTTONDOWN, 0, 1001);
    const auto sent = cfg_.Last("BracketsSet").autoBrackets;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].ContractCode, "Au(T+D)");
    EXPECT_DOUBLE_EQ(sent[0].DeficitMinPrice, 40);
    EXPECT_DOUBLE_EQ(sent[0].EarnMinPrice, 50);
    EXPECT_EQ(sent[1].ContractCode, "Ag(T+D)");
    EXPECT_TRUE(sent[1].isShow);
    EXPECT_DOUBLE_EQ(sent[1].DeficitMinPrice, 7);
}

// The cell the book's last paint laid out for a calculator variable (or a fixed text).
const TextItemSpec* BookCell(CTradeMmpWnd* book, const std::string& field,
                             const std::string& text = "") {
    auto it = book->GetItems().find(InfoLayerTexts);
    if (it == book->GetItems().end()) return nullptr;
    for (const TextItemSpec& spec : it->second->vecTexts)
        if (field.empty() ? spec.strText == tzbase::Utf8ToWide(text) : spec.strField == field)
            return &spec;
    return nullptr;
}

CPoint Centre(const TextItemSpec* cell) {
    return CPoint(static_cast<int>(cell->rcBack.x + cell->rcBack.width / 2),
                  static_cast<int>(cell->rcBack.y + cell->rcBack.height / 2));
}

TEST_F(TradeWindowsTest, PanelLaysOutItsThreePartsAndABookClickSetsTheBoardPrice) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTrade* panel = Panel(w);
    panel->MoveWindow(0, 0, 700, 300);
    EXPECT_EQ(panel->BoardRect(), CRect(0, 0, 220, 300));
    EXPECT_EQ(panel->BookRect(), CRect(221, 0, 384, 300));
    EXPECT_EQ(panel->ListsRect(), CRect(385, 0, 700, 300));
    w->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    CTradeMmpWnd* book = panel->OrderBook();
    auto value = [&](const char* name) {
        double d = 0;
        book->GetCalculator()->get(name, d);
        return d;
    };
    ASSERT_TRUE(PumpUntil([&] { return value("SellPrice1") == 561; }));
    int64_t volume = 0;
    book->GetCalculator()->get("BuyVolume5", volume);
    EXPECT_EQ(volume, 100);
    tztesting::RenderWindow(book);
    CTabVeneerBar* board = panel->Board();
    struct Click {
        const char* field;
        int dx;  // from the cell's centre
        const wchar_t* price;
    } clicks[] = {
        {"SellVolume3", 0, L"对手价"},  // a volume: not a price to take
        {"SellPrice3", 0, L"563.00"},   // third sell level, with the contract's decimals
        {"BuyPrice1", 0, L"559.00"},    // best buy
        {"LastPrice", 0, L"560.00"},    // the latest price
    };
    for (const Click& c : clicks) {
        const TextItemSpec* cell = BookCell(book, c.field);
        ASSERT_NE(cell, nullptr) << c.field;
        const CPoint at = Centre(cell) + CPoint(c.dx, 0);
        book->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(W(board->PriceField()->GetText()), c.price) << c.field;
    }
    EXPECT_EQ(W(board->OrderButton(1005)->GetPriceLine()), L"560.00");

    // An empty level shows "-" and gives no price.
    QuoteSnapshot empty;
    empty.key = "Au(T+D).SGE";
    book->Update(empty);
    tztesting::RenderWindow(book);
    const TextItemSpec* sell5 = BookCell(book, "SellPrice5");
    ASSERT_NE(sell5, nullptr);
    book->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Centre(sell5).x, Centre(sell5).y));
    EXPECT_EQ(W(board->PriceField()->GetText()), L"560.00");
}

// The book on its own: the cells of layout 3 from the snapshot and the quote script, and the
// clicks it reports.
TEST_F(TradeWindowsTest, BookShowsTheLayoutsCellsAndReportsTheClickedCell) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 163, 320),
                              nullptr, 0));
    CTradeMmpWnd book;
    ASSERT_TRUE(
        book.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 163, 320), &host, 1000));
    std::vector<CTradeMmpWnd::tagCClckInfo> clicked;
    // Before a callback is set a click reports nothing (and does not fail).
    book.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 50));
    book.clickCallback = [&](CTradeMmpWnd::tagCClckInfo c) { clicked.push_back(c); };

    QuoteSnapshot s;
    s.key = "Au(T+D).SGE", s.InstrumentID = "Au(T+D)", s.InstrumentName = "黄金延期";
    s.PreSettlementPrice = 550, s.LastPrice = 560, s.UpperLimitPrice = 594, s.LowerLimitPrice = 506;
    for (int i = 0; i < 5; ++i) {
        s.SellPrice[i] = 561 + i, s.BuyPrice[i] = 549 - i;
        s.SellVolume[i] = 10, s.BuyVolume[i] = 30;
    }
    s.SellPrice[4] = 0, s.SellVolume[4] = 0;  // no fifth sell level
    book.Update(s);
    const auto img = tztesting::RenderWindow(&host);
    EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "trade_mmp.png"));

    const Gdiplus::ARGB up = ChartArgb(TzCfg().GetColor("T3"));
    const Gdiplus::ARGB down = ChartArgb(TzCfg().GetColor("T2"));
    struct Shown {
        const char* field;
        const char* text;
        Gdiplus::ARGB colour;
    } shown[] = {
        {"LastPrice", "560.00", up},                             // above the previous settlement
        {"BuyPrice1", "549.00", down},                           // below it
        {"Change", "+10.00", up},                                // from the quote script
        {"CommitteePoor", "110", up},                            // 150 bid against 40 asked
        {"SellPrice5", "-", ChartArgb(TzCfg().GetColor("T1"))},  // an empty level: no price
        {"SellVolume5", "-", ChartArgb(TzCfg().GetColor("T1"))},
    };
    for (const Shown& e : shown) {
        const TextItemSpec* cell = BookCell(&book, e.field);
        ASSERT_NE(cell, nullptr) << e.field;
        EXPECT_EQ(tzbase::WideToUtf8(cell->strText), e.text) << e.field;
        EXPECT_EQ(cell->clrText, e.colour) << e.field;
    }
    // The change sits on its own labelled row, not on the limit's.
    const TextItemSpec* change = BookCell(&book, "Change");
    const TextItemSpec* changeLabel = BookCell(&book, "", "涨跌");
    const TextItemSpec* upper = BookCell(&book, "UpperLimitPrice");
    ASSERT_TRUE(change && changeLabel && upper);
    EXPECT_EQ(change->rcBack.y, changeLabel->rcBack.y);
    EXPECT_NE(change->rcBack.y, upper->rcBack.y);
    // Every row fits in the panel's height.
    for (const TextItemSpec& cell : book.GetItems().at(InfoLayerTexts)->vecTexts)
        EXPECT_LE(cell.rcBack.y + cell.rcBack.height, 320.0f) << cell.strText;

    const TextItemSpec* price = BookCell(&book, "SellPrice1");
    const TextItemSpec* label = BookCell(&book, "", "卖一");
    const TextItemSpec* volume = BookCell(&book, "SellVolume1");
    ASSERT_TRUE(price && label && volume);
    // The figures stand on the labels' line: the digits' foot at most a pixel above the
    // ideographs' (which reach a little below the line), not a few pixels up in the row.
    const COLORREF back = TzCfg().GetColor("bg8");
    auto lowestInk = [&](const TextItemSpec* cell) {
        const int x0 = static_cast<int>(cell->rcBack.x), y0 = static_cast<int>(cell->rcBack.y);
        const int x1 = x0 + static_cast<int>(cell->rcBack.width);
        const int y1 = y0 + static_cast<int>(cell->rcBack.height);
        for (int y = y1 - 1; y >= y0; --y)
            for (int x = x0; x < x1; ++x) {
                const COLORREF c = img.Pixel(x, y);
                if (std::abs(GetRValue(c) - GetRValue(back)) +
                        std::abs(GetGValue(c) - GetGValue(back)) +
                        std::abs(GetBValue(c) - GetBValue(back)) >
                    200)
                    return y;
            }
        return -1;
    };
    for (const char* field : {"SellPrice1", "SellVolume1"}) {
        const int foot = lowestInk(BookCell(&book, field)), labelFoot = lowestInk(label);
        EXPECT_GE(foot, labelFoot - 1) << field << " stands above its label";
        EXPECT_LE(foot, labelFoot) << field << " hangs below its label";
    }
    const CPoint between(static_cast<int>(price->rcBack.x + price->rcBack.width) + 1,
                         Centre(price).y);
    for (CPoint at : {Centre(label), Centre(volume), between, Centre(price)})
        book.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ASSERT_EQ(clicked.size(), 1u) << "only the price cell is clickable";
    EXPECT_EQ(clicked[0].first, "Au(T+D).SGE");
    EXPECT_EQ(clicked[0].second, "SellPrice1");
    EXPECT_DOUBLE_EQ(clicked[0].value, 561);

    // The widest ratio of a day at its limit stays inside the panel with a margin.
    s.LastPrice = 495;
    s.BuyVolume[4] = 0;  // a price whose volume is not known
    book.Update(s);
    tztesting::RenderWindow(&host);
    const TextItemSpec* ratio = BookCell(&book, "ChangeRatio");
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->strText, L"-10.00%");
    EXPECT_LE(ratio->rcText.x + ratio->rcText.width, 163.0f - 4) << "the ratio is cut";
    EXPECT_EQ(BookCell(&book, "BuyPrice5")->strText, L"545.00");
    EXPECT_EQ(BookCell(&book, "BuyVolume5")->strText, L"-") << "not a volume of 0 on offer";

    // A book weighed to the sell side: the imbalance and its ratio both whole inside the panel.
    for (int i = 0; i < 4; ++i) s.SellVolume[i] = 250;
    book.Update(s);
    tztesting::RenderWindow(&host);
    const TextItemSpec* committee = BookCell(&book, "CommitteeRatio");
    const TextItemSpec* poor = BookCell(&book, "CommitteePoor");
    ASSERT_TRUE(committee && poor);
    EXPECT_EQ(committee->strText, L"-78.57%");
    EXPECT_EQ(poor->strText, L"-880");
    EXPECT_LE(committee->rcText.x + committee->rcText.width, poor->rcBack.x);
    EXPECT_LE(poor->rcText.x + poor->rcText.width, 163.0f - 4) << "the imbalance is cut";

    // Without a quote no cell reads as a price: limits, latest price and change are "-".
    QuoteSnapshot empty;
    empty.key = s.key;
    book.Update(empty);
    tztesting::RenderWindow(&host);
    for (const char* field : {"LastPrice", "UpperLimitPrice", "LowerLimitPrice", "Change",
                              "ChangeRatio", "BuyPrice1", "BuyVolume1", "CommitteeRatio"}) {
        const TextItemSpec* cell = BookCell(&book, field);
        ASSERT_NE(cell, nullptr) << field;
        EXPECT_EQ(cell->strText, L"-") << field;
    }
    clicked.clear();
    const TextItemSpec* last = BookCell(&book, "LastPrice");
    book.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Centre(last).x, Centre(last).y));
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_DOUBLE_EQ(clicked[0].value, 0) << "an empty cell gives no price";
    const auto emptyImg = tztesting::RenderWindow(&host);
    EXPECT_TRUE(emptyImg.SavePng(tztesting::GalleryDir() + "trade_mmp_empty.png"));
    book.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(TradeWindowsTest, DoubleClickOnAnOrderCancelsThatOrder) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabListArea* lists = Panel(w)->Lists();
    lists->SelectTab(1);
    tzproto::TradeRspOrderQuery rsp;
    SetHead(rsp, 0);
    for (const char* no : {"A1", "A2"}) {
        auto* o = rsp.add_orderquery();
        o->set_orderno(no), o->set_entrdate("20261228"), o->set_entrtime("93015");
        o->set_prodcode("Au(T+D)"), o->set_entramt(1), o->set_entrprice(540), o->set_unmatchamt(1);
        o->set_bs("b"), o->set_offsetflag("0"), o->set_entrstat("o"), o->set_canceltime("");
        o->set_localorderno(no);
    }
    trade.DeliverLast("OrderQuery", Answer(tzproto::Msg_RspOrderQuery, rsp));
    CGridCtrlEx* grid = lists->Grid(1);
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRowCount() == 3; }));
    EXPECT_EQ(W(grid->GetItemText(2, 7)), L"09:30:15");
    lists->SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MakeGridCellParam(2, 0),
                       CTabListArea::kOrdersGrid);
    ASSERT_EQ(trade.Requests("CancelOrder").size(), 1u);
    EXPECT_EQ(trade.Last("CancelOrder").orderNo, "A2");
    lists->SendMessage(SSWM_GRIDCTRL_DBLCLKONCELL, MakeGridCellParam(-1, 0),
                       CTabListArea::kOrdersGrid);
    EXPECT_EQ(trade.Requests("CancelOrder").size(), 1u) << "a press outside every cell";

    // Once cancelled, the selected order leaves nothing to cancel: "撤单" greys, and comes back
    // on an order that still has lots to cancel.
    CTZButton* cancel = lists->Button(CTabListArea::kClose);
    lists->SendMessage(SSWM_GRIDCTRL_CLICKONCELL, MakeGridCellParam(2, 0),
                       CTabListArea::kOrdersGrid);
    EXPECT_TRUE(cancel->IsButtonEnabled());
    rsp.mutable_orderquery(1)->set_entrstat("d");
    trade.DeliverLast("OrderQuery", Answer(tzproto::Msg_RspOrderQuery, rsp));
    ASSERT_TRUE(PumpUntil([&] { return W(grid->GetItemText(2, 2)) == L"已撤销"; }));
    EXPECT_FALSE(cancel->IsButtonEnabled());
    lists->SendMessage(SSWM_GRIDCTRL_CLICKONCELL, MakeGridCellParam(1, 0),
                       CTabListArea::kOrdersGrid);
    EXPECT_TRUE(cancel->IsButtonEnabled());
}

// The lists as a trader reads them: every row's text against its background, the profit in
// red and a loss in green, a long list scrolled to its last row with its last column whole
// beside the scroll bar, and the title's profit and equity following the market with the
// positions' profit.
TEST_F(TradeWindowsTest, ListsReadWholeScrollToTheirEndAndTheTitleFollowsTheMarket) {
    CTradeSysWnd* w = Open();
    ASSERT_NE(w, nullptr);
    CTabListArea* lists = Panel(w)->Lists();
    trade.DeliverLast("FundQuery", Funds(1000000, 0, 900000));
    trade.DeliverLast("PositionQuery",
                      Positions({{"Au(T+D)", "long", 2, 2, 2, 0, 555, 555, 78000, 0},
                                 {"Au(T+D)", "short", 1, 1, 1, 0, 562, 562, 56000, 0}}));
    CGridCtrlEx* positions = lists->Grid(0);
    ASSERT_TRUE(PumpUntil([&] { return positions->GetRowCount() == 3; }));
    auto colours = [](CGridCtrlEx* g, int row, int col) {
        GV_ITEM item;
        item.row = row, item.col = col, item.mask = GVIF_FGCLR | GVIF_BKCLR;
        g->GetItem(&item);
        // A cell without a background of its own shows the grid's white rows.
        if (item.crBkClr == GRID_CLR_DEFAULT) item.crBkClr = 0xFFFFFF;
        return item;
    };
    // Row 1 is selected, row 2 is not: the texts of both read on their backgrounds, and the
    // two rows look apart.
    for (int row : {1, 2})
        for (int col = 0; col < 7; ++col) {
            const GV_ITEM item = colours(positions, row, col);
            EXPECT_GE(ContrastRatio(item.crFgClr, item.crBkClr), 3.0)
                << "row " << row << " column " << col;
        }
    EXPECT_NE(colours(positions, 1, 0).crBkClr, colours(positions, 2, 0).crBkClr);
    // (560 - 555) x 2 x 1000 earns, (562 - 560) x 1000 on the short side too; a loss at 563.
    EXPECT_EQ(W(positions->GetItemText(1, 5)), L"10000.00");
    EXPECT_EQ(colours(positions, 1, 5).crFgClr, TzCfg().GetColor("rise")) << "selected";
    EXPECT_EQ(W(positions->GetItemText(2, 5)), L"2000.00");
    EXPECT_EQ(colours(positions, 2, 5).crFgClr, kProfitColour);
    // The title follows the positions at the market, not the fund answer's 0.
    EXPECT_EQ(w->Model().CaptionValue(L"浮动盈亏"), L"12000.00");
    EXPECT_EQ(w->Model().CaptionValue(L"动态权益"), L"1012000.00");
    quotes.contracts["Au(T+D).SGE"].last = 563;
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_dyna_update);
    ASSERT_TRUE(PumpUntil([&] { return W(positions->GetItemText(2, 5)) == L"-1000.00"; }));
    EXPECT_EQ(colours(positions, 2, 5).crFgClr, kLossColour);
    EXPECT_EQ(w->Model().CaptionValue(L"浮动盈亏"), L"15000.00") << "(8 x 2 - 1) x 1000";
    EXPECT_EQ(w->Model().CaptionValue(L"动态权益"), L"1015000.00");
    // Without a price the title shows the server's figure again.
    quotes.contracts["Au(T+D).SGE"].last = 0;
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_dyna_update);
    ASSERT_TRUE(PumpUntil([&] { return W(positions->GetItemText(1, 5)) == L"-"; }));
    EXPECT_EQ(w->Model().CaptionValue(L"浮动盈亏"), L"0.00");
    quotes.contracts["Au(T+D).SGE"].last = 560;

    // Twenty orders: the list scrolls to the last, whose time stays whole beside the bar.
    lists->SelectTab(1);
    tzproto::TradeRspOrderQuery rsp;
    SetHead(rsp, 0);
    for (int i = 1; i <= 20; ++i) {
        const std::string no = "2026122800000" + std::to_string(i);
        auto* o = rsp.add_orderquery();
        o->set_orderno(no), o->set_entrdate("20261228"), o->set_entrtime("181605");
        o->set_prodcode("Au(T+D)"), o->set_entramt(1), o->set_entrprice(540 + i);
        o->set_unmatchamt(1), o->set_bs("b"), o->set_offsetflag("0"), o->set_entrstat("o");
        o->set_canceltime(""), o->set_localorderno(no);
    }
    trade.DeliverLast("OrderQuery", Answer(tzproto::Msg_RspOrderQuery, rsp));
    CGridCtrlEx* orders = lists->Grid(1);
    ASSERT_TRUE(PumpUntil([&] { return orders->GetRowCount() == 21; }));
    tztesting::PumpUntilIdle();
    CRect view;
    orders->GetClientRect(&view);
    view.right -= CSkinScrollBar::kThickness;
    // The wheel over the list scrolls it with no click first, while the focus is elsewhere in
    // the window.
    lists->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), lists);
    for (int i = 0; i < 10; ++i) tztesting::Wheel(orders, view.CenterPoint(), -120);
    tztesting::PumpUntilIdle();
    CRect last;
    ASSERT_TRUE(orders->GetCellRect(20, 7, &last))
        << "row 20 is not reached; top " << orders->GetTopRow() << " h " << view.Height();
    EXPECT_LE(last.bottom, view.bottom);
    EXPECT_LE(last.right, view.right) << "the last column runs under the scroll bar";
    EXPECT_EQ(W(orders->GetItemText(20, 7)), L"18:16:05");
    for (int col = 0; col < 8; ++col) {
        const GV_ITEM item = colours(orders, 20, col);
        EXPECT_GE(ContrastRatio(item.crFgClr, item.crBkClr), 4.5) << "column " << col;
    }
    ASSERT_TRUE(
        tztesting::RenderWindowToPng(w, tztesting::GalleryDir() + "trade_panel_orders.png"));
}

TEST(TradeListCellsTest, CellsOfTheThreeLists) {
    TradeQuote au;
    au.last = 560, au.preSettle = 550, au.decimals = 2;
    TradeQuote ag = au;
    ag.last = 5600, ag.preSettle = 5500, ag.decimals = 0;
    const auto gbk = [](const wchar_t* t) { return CStringToAnsi(CString(t)); };
    struct Case {
        PositionRecord r;
        const TradeQuote* q;
        const wchar_t* profit;
    } positions[] = {
        // 1 lot from yesterday (against the settlement) and 1 of today (against the open).
        {{"Au(T+D)", "long", 2, 2, 1, 0, 555, 0, 0, 0}, &au, L"15000.00"},
        {{"Au(T+D)", "short", 1, 1, 0, 0, 0, 0, 0, 0}, &au, L"-10000.00"},
        {{"Ag(T+D)", "long", 3, 3, 3, 0, 5590, 0, 0, 0}, &ag, L"30.00"},
        {{"mAu(T+D)", "long", 1, 1, 1, 0, 559, 0, 0, 0}, &au, L"100.00"},
        {{"Au(T+D)", "long", 1, 1, 1, 0, 559, 0, 0, 0}, nullptr, L""},
    };
    for (const Case& c : positions)
        EXPECT_EQ(W(FormatPositionCell(gbk(L"浮动盈亏"), 1, c.r, c.q).text), c.profit)
            << c.r.ProdCode << " " << c.r.LongOrShort;
    const TradeListCell shortSide = FormatPositionCell(gbk(L"方向"), 1, positions[1].r, &au);
    EXPECT_EQ(W(shortSide.text), L"空");
    EXPECT_EQ(shortSide.colour, (COLORREF)0x009933);
    const TradeListCell header = FormatPositionCell(gbk(L"持仓量"), 0, {}, nullptr);
    EXPECT_EQ(header.height, 35);
    EXPECT_TRUE(header.format & DT_RIGHT);
    EXPECT_FALSE(FormatPositionCell(gbk(L"合约代码"), 0, {}, nullptr).format & DT_RIGHT);

    OrderRecord o;
    o.EntrTime = "93015", o.EntrAmt = 5, o.UnmatchAmt = 2, o.EntrPrice = 560.6;
    o.EntrStat = OrderStatusText("p");
    EXPECT_EQ(W(FormatOrderCell(gbk(L"委托时间"), 1, o, nullptr).text), L"09:30:15");
    o.EntrTime = "9:30:15";
    EXPECT_EQ(W(FormatOrderCell(gbk(L"委托时间"), 1, o, nullptr).text), L"00:00:09");
    EXPECT_EQ(W(FormatOrderCell(gbk(L"已成交"), 1, o, nullptr).text), L"3");
    EXPECT_EQ(W(FormatOrderCell(gbk(L"可撤单"), 1, o, nullptr).text), L"2");
    EXPECT_EQ(W(FormatOrderCell(gbk(L"委托价格"), 1, o, &ag).text), L"561");

    DealRecord d;
    d.ProdCode = "Au(T+D)", d.MatchPrice = 556, d.MatchAmount = 2;
    // Lots of earlier days, closed against the previous settlement 550.
    auto closed = [&](const TradeQuote* q) {
        const auto profit = CloseProfits({d}, [&](const std::string&) { return au.preSettle; });
        return W(FormatDealCell(gbk(L"平仓盈亏"), 1, d, q, profit[0]).text);
    };
    d.ExchType = "4043";  // closing a long
    EXPECT_EQ(closed(&au), L"12000.00");
    d.ExchType = "4044";  // closing a short
    EXPECT_EQ(closed(&au), L"-12000.00");
    d.ExchType = "4041";
    EXPECT_EQ(closed(&au), L"-");
    d.ExchType = "4043";
    EXPECT_EQ(W(FormatDealCell(gbk(L"平仓盈亏"), 1, d, nullptr).text), L"");
    EXPECT_EQ(W(FormatDealCell(gbk(L"平仓盈亏"), 1, d, &au).text), L"-") << "no settlement";
    // Fees in cents, like every amount of the lists.
    for (auto [fee, text] :
         {std::pair{284.5651, L"284.57"}, std::pair{280.0, L"280.00"}, std::pair{0.1, L"0.10"}}) {
        d.ExchFare = fee;
        EXPECT_EQ(W(FormatDealCell(gbk(L"手续费"), 1, d, &au).text), text);
    }
}

TEST(TradeListCellsTest, ColumnsShareTheRoomButNeverCutTheirTexts) {
    struct Case {
        const char* what;
        int room;
        std::vector<int> needs, widths;
    } cases[] = {
        {"equal shares when every need fits", 800, {50, 60, 70, 80}, {200, 200, 200, 200}},
        {"a wide column takes its need, the rest share the rest",
         700,
         {50, 400, 60, 60},
         {100, 400, 100, 100}},
        {"taking a need can push others over their smaller shares",
         600,
         {300, 120, 100, 50},
         {300, 120, 100, 80}},
        {"needs beyond the room: each its need (the list scrolls)",
         300,
         {100, 150, 120},
         {100, 150, 120}},
        {"no columns", 500, {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ShareColumnWidths(c.room, c.needs), c.widths) << c.what;
}

}  // namespace
