// The price-warning windows end to end: the real UI data store, data centre and configuration
// client against the local service's market-data and configuration servers, in-process.
#include "CWarnBrowse.h"
#include "CWarnRemindWnd.h"
#include "CWarnSetting.h"
#include "CWarnStoreLink.h"
#include "CWarner.h"
#include "CWarningWnd.h"
#include <ReadableColour.h>

#include <CGridCellButton.h>
#include <CWidgetSkin.h>

#include <CDataStorage.h>
#include <CMsgDipatch.h>
#include <CTZMessageBoxAnswerer.h>
#include <CTZMessageBoxWnd.h>
#include <TzCfg.h>
#include <WidgetMessages.h>
#include <TzGlobal.h>
#include <TzGlobalKey.h>
#include <market/CDataCenter.h>
#include <trade/CTradeCfgApi.h>

#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "StoreServiceFixture.h"
#include "trade/SimConfigServer.h"

#include <tzwin/CClientDC.h>
#include <tzwin/CFont.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

constexpr const char* kGold = "Au(T+D).SGE";

class WarnWndTest : public StoreServiceFixture {
protected:
    void SetUp() override {
        StoreServiceFixture::SetUp();
        StartService("u-warn-1", "tk-warn");
        if (HasFatalFailure()) return;
        // The windows are drawn with the shipped skin (images, fonts, colours), as the user
        // sees them.
        std::filesystem::create_directory_symlink(std::string(TZ_SHIPPED_CFG) + "skin",
                                                  m_root + "cfg/skin");
        for (const char* name : {"layout.json", "img.json", "img0.json"})
            std::filesystem::copy_file(std::string(TZ_SHIPPED_CFG) + name, m_root + "cfg/" + name);
        std::ofstream(m_root + "cfg/warningcontract.json")
            << R"js({"Contracts":[{"name":"Au(T+D)"}]})js";
        TzCfg cfg;
        ASSERT_TRUE(cfg.LoadLayOutFile("layout.json"));
        ASSERT_TRUE(cfg.LoadOtherFile());
        // The configuration server judges the warnings at 560 against a close of 550 (+1.82 %);
        // as the simservice program runs them: the warnings judged as the prices move, their
        // tips pushed on the user's market-data connection.
        m_config->SetTipPusher(
            [market = m_market.get()](const std::string& uid, const std::string& tip) {
                for (const auto& p : market->PushSubscriptions())
                    if (p.uid == uid) market->SendPushData(tip, p.reqId);
            });
        m_config->WatchPrices(50);
        CWarnStoreLink::Install();
        ASSERT_TRUE(S()->Init());
        S()->ReqStatic();
        ASSERT_TRUE(tztesting::PumpUntil([] { return S()->GetContract(kGold) != nullptr; }));
        S()->ReqDyna(kGold);
        ASSERT_TRUE(
            tztesting::PumpUntil([] { return S()->GetContract(kGold)->PeekDyna().LastPrice > 0; }));
    }
    void TearDown() override {
        CWarner::AfxGetWarnManager().SetSeams(nullptr, nullptr, nullptr);
        StoreServiceFixture::TearDown();
    }
    static CDataStorage* S() { return CDataStorage::GetInstance(); }

    // Drives the next modal warning window; other modal windows (message boxes) are left to their
    // answerer. A window the test left open is closed.
    static tztesting::DialogDriverScope Drive(std::function<void(CWarningWnd&)> drive) {
        return tztesting::DialogDriverScope([drive](CDialog* d) {
            auto* w = dynamic_cast<CWarningWnd*>(d);
            if (!w) return;
            tztesting::PumpUntilIdle();
            drive(*w);
            tztesting::PumpUntilIdle();
            if (w->m_hWnd && w->IsWindowVisible()) w->SendMessage(WM_COMMAND, IDCANCEL);
        });
    }
    static void Press(CWnd* w) {
        tztesting::Click(w, {5, 5});
        tztesting::PumpUntilIdle();
    }
    static void Type(CWnd* edit, const CString& text) {
        tztesting::Click(edit, {5, 5});  // the editor validates the edit clicked last
        static_cast<CEditEx*>(edit)->SetInputString(L"");
        edit->SetFocus();
        tztesting::TypeText(text);
        tztesting::PumpUntilIdle();
    }
    static void Choose(CWarnSetting& s, const std::string& code) {
        auto vec = S()->GetContractsVec();
        for (size_t i = 0; i < vec.size(); ++i)
            if (vec[i]->key == code) {
                s.GetCombo()->SetCurSel(static_cast<int>(i));
                s.SendMessage(SSWM_COMBOXEX_SELCHANGE, i, 0);
            }
        tztesting::PumpUntilIdle();
    }
    static void ClickCell(CGridCtrlEx* grid, int row, int col) {
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(row, col, &cell));
        tztesting::Click(grid, cell.CenterPoint());
        tztesting::PumpUntilIdle();
    }
    static bool Enabled(CTZButton* b) { return b->IsButtonEnabled(); }
    // The caption of a button drawn at `button` (in the picture's pixels) keeps clear of the
    // button's left and right borders: its first and last dark pixels stand at least 7 pixels in.
    static void ExpectCaptionClear(const tztesting::WindowImage& shot, const CRect& button,
                                   const char* what) {
        int first = -1, last = -1;
        for (int x = button.left + 2; x < button.right - 2; ++x)
            for (int y = button.top + 3; y < button.bottom - 3; ++y)
                if (GetGValue(shot.Pixel(x, y)) < 0x80) {
                    if (first < 0) first = x;
                    last = x;
                }
        ASSERT_GE(first, 0) << what << ": a caption is drawn";
        EXPECT_GE(first - button.left, 7) << what;
        EXPECT_GE(button.right - 1 - last, 7) << what;
    }
    // The window's frame shows on all four sides, below the title bar too.
    static void ExpectFramed(const tztesting::WindowImage& shot) {
        const COLORREF frame = CWidgetSkin::kPopupBorder;
        const int w = shot.Width(), h = shot.Height();
        for (int y : {h / 2, h - 10}) {
            EXPECT_EQ(shot.Pixel(0, y), frame) << "left, y " << y;
            EXPECT_EQ(shot.Pixel(w - 1, y), frame) << "right, y " << y;
        }
        for (int x : {10, w / 2, w - 10})
            EXPECT_EQ(shot.Pixel(x, h - 1), frame) << "bottom, x " << x;
    }
    static CRect RectIn(CWnd* w, CWnd* of) {
        CRect rc;
        w->GetWindowRect(&rc);
        of->ScreenToClient(&rc);
        return rc;
    }
    static tzui_data::TWarningInfo Gold(double up) {
        tzui_data::TWarningInfo w;
        w.ContractCode = kGold;
        w.UpPriceOn = true;
        w.UpPrice = up;
        return w;
    }
};

// A warning set in the condition dialog is stored by the configuration server, fires against
// its price, and the pushed tip opens the reminder; the warning window shows both pages.
TEST_F(WarnWndTest, AWarningSetInTheDialogFiresAndIsReminded) {
    const double price = S()->GetContract(kGold)->PeekDyna().LastPrice;
    const double reference = S()->GetContract(kGold)->PreClosePrice;
    {
        auto scope = Drive([&](CWarningWnd& w) {
            CWarnSetting* s = w.GetSetting();
            ASSERT_NE(s, nullptr);
            CTZButton* ok = s->GetButton(CWarnSetting::kOk);
            EXPECT_TRUE(s->GetBox(CWarnSetting::kLimitUpBox)->IsWindowVisible());
            Choose(*s, kGold);
            EXPECT_FALSE(Enabled(ok)) << "choosing a contract enables nothing";
            EXPECT_TRUE(s->GetBox(CWarnSetting::kLimitUpBox)->IsWindowVisible())
                << "the codes of warningcontract.json offer the limit reminders";

            // A price-up target below the price is refused, one above it accepted (the price
            // moves with the market).
            Press(s->GetBox(CWarnSetting::kPriceUpBox));
            EXPECT_FALSE(Enabled(ok)) << "ticked and empty";
            CString below, above;
            below.Format(L"%.2f", price - 50);
            above.Format(L"%.2f", price + 50);
            Type(s->GetEdit(CWarnSetting::kPriceUpEdit), below);
            EXPECT_EQ(s->GetHint(CWarnSetting::kPriceUpEdit), CString(L"低于当前价"));
            EXPECT_FALSE(Enabled(ok));
            Type(s->GetEdit(CWarnSetting::kPriceUpEdit), above);
            EXPECT_EQ(s->GetHint(CWarnSetting::kPriceUpEdit), CString());
            EXPECT_TRUE(Enabled(ok));
            Press(s->GetBox(CWarnSetting::kPriceUpBox));  // off again

            Press(s->GetBox(CWarnSetting::kRiseBox));
            Type(s->GetEdit(CWarnSetting::kRiseEdit), L"14.01");
            EXPECT_EQ(s->GetHint(CWarnSetting::kRiseEdit), CString(L"超出涨幅范围0~14%"));
            EXPECT_FALSE(Enabled(ok));
            Type(s->GetEdit(CWarnSetting::kRiseEdit), L"1.5");
            CString hint;
            hint.Format(L"价格%.2f", 1.015 * reference);
            EXPECT_EQ(s->GetHint(CWarnSetting::kRiseEdit), hint);
            EXPECT_TRUE(Enabled(ok));
            tztesting::WindowImage setting = tztesting::RenderWindow(&w);
            EXPECT_TRUE(setting.SavePng(tztesting::GalleryDir() + "login_warnsetting.png"));
            ExpectFramed(setting);
            // Every box's label is whole in the skin's font (style 1), beside its image.
            const LOGFONTW style = TzCfg().GetFontStyle(static_cast<EmFontStyle>(1));
            ASSERT_NE(style.lfHeight, 0) << "the shipped layout's fonts";
            CClientDC dc(s);
            CFont font;
            font.CreateFontIndirect(&style);
            CFont* old = dc.SelectObject(&font);
            const wchar_t* labels[] = {L"价格涨到", L"价格跌到", L"日涨幅(%)",      L"日跌幅(%)",
                                       L"涨停提醒", L"跌停提醒", L"每个交易日一次", L"只此一次"};
            for (UINT id = CWarnSetting::kPriceUpBox; id <= CWarnSetting::kOnceBox; ++id) {
                CCheckEx* box = s->GetBox(id);
                const CString label = labels[id - CWarnSetting::kPriceUpBox];
                CRect rc;
                box->GetClientRect(&rc);
                EXPECT_LE(16 + 4 + dc.GetTextExtent(label).cx, rc.Width()) << id << " is cut";
            }
            dc.SelectObject(old);
            tztesting::WindowImage shot = tztesting::RenderWindow(s);
            // The quote line right of the combo reads on the white window.
            CRect combo;
            s->GetCombo()->GetWindowRect(&combo);
            s->ScreenToClient(&combo);
            int readable = 0;
            for (int y = combo.top; y < combo.bottom; ++y)
                for (int x = combo.right + 20; x < combo.right + 200; ++x)
                    if (ContrastRatio(shot.Pixel(x, y), 0xFFFFFF) >= 4.5) ++readable;
            EXPECT_GT(readable, 40) << "the quote line's price and change";
            // The exclusive frequencies are round radio marks: their image's corners are the
            // window's white, where a square box has its frame.
            for (UINT id : {CWarnSetting::kDailyBox, CWarnSetting::kOnceBox}) {
                CRect rc;
                s->GetBox(id)->GetWindowRect(&rc);
                s->ScreenToClient(&rc);
                // A square box would stand 14 px high in the middle of the row.
                const int top = rc.top + (rc.Height() - 14) / 2;
                for (POINT corner : {POINT{rc.left, top}, POINT{rc.left + 13, top + 13}})
                    EXPECT_EQ(shot.Pixel(corner), RGB(255, 255, 255)) << id;
                const CRect mark(rc.left, top, rc.left + 16, top + 16);
                EXPECT_LT(shot.CountNear(mark, RGB(255, 255, 255), 8), 16 * 16 - 20)
                    << "the ring " << id;
            }
            Press(ok);
        });
        CWarner::AfxGetWarnManager().ShowWarningSettingWnd("");
    }
    ASSERT_TRUE(tztesting::PumpUntil([] { return S()->GetWarnInfosMap().count(kGold) == 1; }));
    tzui_data::TWarningInfo stored = *S()->GetWarnInfosMap()[kGold];
    EXPECT_TRUE(stored.RiseRatioOn);
    EXPECT_EQ(stored.RiseRatio, 1.5);
    EXPECT_FALSE(stored.UpPriceOn);
    EXPECT_FALSE(stored.OnlyOnce);
    EXPECT_EQ(CWarner::AfxGetWarnManager().GetCurInstStateforWarn(kGold), 2u);

    // The server fires it at +1.82 %; the results page shows it.
    S()->ReqWarningResultDatas();
    ASSERT_TRUE(tztesting::PumpUntil([] { return !S()->GetWarnResultInfosVec().empty(); }));
    {
        auto scope = Drive([&](CWarningWnd& w) {
            CWarnBrowse* b = w.GetBrowse();
            ASSERT_NE(b, nullptr);
            EXPECT_FALSE(b->GetListGrid()->IsWindowVisible());
            ASSERT_TRUE(
                tztesting::PumpUntil([&] { return b->GetResultGrid()->GetRowCount() == 2; }));
            EXPECT_EQ(b->GetResultGrid()->GetItemText(1, 0), CString(L"Au(T+D)"));
            const CString reason(
                TzCfg::GBKtoUNICODE(S()->GetWarnResultInfosVec()[0]->WarningReason).c_str());
            // The rise fired (no condition left off), its threshold in the form the list and the
            // reminder give it.
            EXPECT_EQ(reason, CString(L"Au(T+D) 日涨幅达1.50%"));
            EXPECT_EQ(S()->GetWarnResultInfosVec().size(), 1u);
            EXPECT_EQ(b->GetResultGrid()->GetItemText(1, 2), reason);
            const CString time = b->GetResultGrid()->GetItemText(1, 1);
            EXPECT_EQ(time.GetLength(), 19) << time;
            EXPECT_EQ(time.Mid(4, 1) + time.Mid(7, 1) + time.Mid(10, 1) + time.Mid(13, 1) +
                          time.Mid(16, 1),
                      CString(L"-- ::"))
                << "a date and a time, not the raw stamp: " << time;
            tztesting::WindowImage results = tztesting::RenderWindow(&w);
            EXPECT_TRUE(results.SavePng(tztesting::GalleryDir() + "login_warnings_results.png"));
            ExpectCaptionClear(results, RectIn(b->GetButton(CWarnBrowse::kClear), &w), "清空预警");
            tztesting::Click(b->GetTab(), b->GetTab()->GetTabRect(0).CenterPoint());
            tztesting::PumpUntilIdle();
            EXPECT_TRUE(b->m_bShowList);
            CGridCtrlEx* list = b->GetListGrid();
            ASSERT_TRUE(tztesting::PumpUntil([&] { return list->GetRowCount() == 2; }));
            const wchar_t* row[] = {L"Au(T+D)", nullptr, L"-",    L"-",    L"1.50%", L"-",
                                    L"否",      L"否",   L"修改", L"删除", L"禁用"};
            for (int c = 0; c < 11; ++c) {
                if (row[c]) {
                    EXPECT_EQ(list->GetItemText(1, c), CString(row[c])) << c;
                }
            }
            EXPECT_FALSE(list->GetItemText(1, 1).IsEmpty()) << "the latest price";
            // Every text of the white rows reads on them in the shipped (dark) skin's colours.
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 8; ++c)
                    EXPECT_GE(ContrastRatio(list->GetCell(r, c)->GetTextClr(), 0xFFFFFF), 4.5)
                        << r << "," << c;
            for (int c = 8; c < 11; ++c) {
                auto* button = dynamic_cast<CGridCellButton*>(list->GetCell(1, c));
                ASSERT_NE(button, nullptr);
                EXPECT_GE(ContrastRatio(button->m_clrBtnText, 0xFFFFFF), 4.5) << c;
            }
            EXPECT_GE(ContrastRatio(b->GetButton(CWarnBrowse::kAdd)->GetCurTextColor(), 0xFFFFFF),
                      4.5);
            tztesting::WindowImage shot = tztesting::RenderWindow(&w);
            EXPECT_TRUE(shot.SavePng(tztesting::GalleryDir() + "login_warnings.png"));
            ExpectFramed(shot);
            // Every button's caption stands clear of its borders: the page's two and the row's
            // three.
            for (UINT id : {CWarnBrowse::kAdd, CWarnBrowse::kDeleteAll})
                ExpectCaptionClear(shot, RectIn(b->GetButton(id), &w), "page button");
            const CRect grid = RectIn(list, &w);
            for (int c = 8; c < 11; ++c) {
                CRect cell;
                ASSERT_TRUE(list->GetCellRect(1, c, &cell));
                CRect button = CGridCellButton::ButtonRect(cell);
                button.OffsetRect(grid.TopLeft());
                ExpectCaptionClear(shot, button, "row button");
            }
            // Under a modal box (the window disabled) the row buttons look as the page's own do.
            w.EnableWindow(FALSE);
            tztesting::PumpUntilIdle();
            tztesting::WindowImage disabled = tztesting::RenderWindow(&w);
            w.EnableWindow(TRUE);
            auto darkest = [&](CRect r) {
                int d = 0xFF;
                for (int x = r.left + 2; x < r.right - 2; ++x)
                    for (int y = r.top + 3; y < r.bottom - 3; ++y)
                        d = std::min(d, (int)GetGValue(disabled.Pixel(x, y)));
                return d;
            };
            const int page = darkest(RectIn(b->GetButton(CWarnBrowse::kAdd), &w));
            for (int c = 8; c < 11; ++c) {
                CRect cell;
                ASSERT_TRUE(list->GetCellRect(1, c, &cell));
                CRect button = CGridCellButton::ButtonRect(cell);
                button.OffsetRect(grid.TopLeft());
                EXPECT_EQ(darkest(button) >= 0x90, page >= 0x90)
                    << c << ": " << darkest(button) << " against 新增's " << page;
            }
        });
        CWarner::AfxGetWarnManager().ShowWarningListWnd(false);
    }

    // "清空预警" empties the page at once and the server's results after.
    {
        auto scope = Drive([&](CWarningWnd& w) {
            CWarnBrowse* b = w.GetBrowse();
            ASSERT_EQ(b->GetResultGrid()->GetRowCount(), 2);
            tztesting::Click(b->GetButton(CWarnBrowse::kClear), {5, 5});
            EXPECT_EQ(b->GetResultGrid()->GetRowCount(), 1) << "before any answer";
            // The results asked for when the window opened may still come; the clear's answer
            // comes after them.
            ASSERT_TRUE(tztesting::PumpUntil([&] {
                return S()->GetWarnResultInfosVec().empty() &&
                       b->GetResultGrid()->GetRowCount() == 1;
            }));
        });
        CWarner::AfxGetWarnManager().ShowWarningListWnd(false);
    }

    // The service pushed the fired warning's tip by itself, with the warning's own id and
    // threshold; the main dialog's handler opens the reminder.
    ASSERT_TRUE(tztesting::PumpUntil([&] { return !S()->GetCurrWarningTipJson().empty(); }));
    const std::string tip = S()->GetCurrWarningTipJson();
    EXPECT_NE(tip.find("\"idNum\":\"" + stored.idNum + "\""), std::string::npos) << tip;
    EXPECT_NE(tip.find("\"userI\":\"u-warn-1\""), std::string::npos) << tip;
    CWarner::AfxGetWarnManager().ShowWarningTipWnd();
    CWarnRemindWnd* remind = CWarnRemindWnd::Find(CWarner::AfxGetWarnManager().TipWnd());
    ASSERT_NE(remind, nullptr);
    EXPECT_EQ(remind->GetTip(), CString(L"Au(T+D) 日涨幅达1.50%"));
    remind->SendMessage(WM_COMMAND, IDCANCEL);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(CWarner::AfxGetWarnManager().TipWnd(), 0);
}

// A warning stands while the price is short of it and fires, pushing its reminder, as soon as the
// price moves to it: no request of the terminal is needed for that.
TEST_F(WarnWndTest, AWarningFiresWhenThePriceMovesToIt) {
    ASSERT_TRUE(S()->WarningAdd(Gold(600)));
    ASSERT_TRUE(tztesting::PumpUntil([] { return S()->GetWarnInfosMap().count(kGold) == 1; }));
    const std::string id = S()->GetWarnInfosMap()[kGold]->idNum;
    m_last = 600.25;
    ASSERT_TRUE(tztesting::PumpUntil([&] { return !S()->GetCurrWarningTipJson().empty(); }));
    // The first tip is this warning's, fired at the moved price (not at 560, where it stood).
    const std::string tip = S()->GetCurrWarningTipJson();
    EXPECT_NE(tip.find("\"idNum\":\"" + id + "\""), std::string::npos) << tip;
    EXPECT_NE(tip.find("\"directionFlag\":\"1\",\"idNum\""), std::string::npos) << tip;
    EXPECT_NE(tip.find("\"score\":\"600.00\""), std::string::npos) << tip;
    EXPECT_NE(tip.find("\"price\":\"600.25\""), std::string::npos) << tip;
    // The push asks for the results again: the fired warning is the only one.
    ASSERT_TRUE(tztesting::PumpUntil([] { return !S()->GetWarnResultInfosVec().empty(); }));
    ASSERT_EQ(S()->GetWarnResultInfosVec().size(), 1u);
    EXPECT_EQ(CString(TzCfg::GBKtoUNICODE(S()->GetWarnResultInfosVec()[0]->WarningReason).c_str()),
              CString(L"Au(T+D) 价格涨到600.00元"));
}

TEST_F(WarnWndTest, TheListSwitchesDeletesAndModifies) {
    ASSERT_TRUE(S()->WarningAdd(Gold(600)));
    tzui_data::TWarningInfo silver;
    silver.ContractCode = "Ag(T+D).SGE";
    silver.FallRatioOn = true;
    silver.FallRatio = 3;
    silver.LimitDownOn = true;
    silver.OnlyOnce = true;
    ASSERT_TRUE(S()->WarningAdd(silver));
    ASSERT_TRUE(tztesting::PumpUntil([] { return S()->GetWarnInfosVec().size() == 2; }));
    const int goldRow = S()->GetWarnInfosVec()[0]->ContractCode == kGold ? 1 : 2;
    const int silverRow = 3 - goldRow;

    CTZMessageBoxAnswerer answers({1});
    bool modifyShown = false;
    auto scope = tztesting::DialogDriverScope([&](CDialog* d) {
        auto* w = dynamic_cast<CWarningWnd*>(d);
        if (!w) return;
        tztesting::PumpUntilIdle();
        if (CWarnSetting* s = w->GetSetting()) {
            // Modify from the list: the row's conditions, the contract fixed, OK off until checked.
            modifyShown = true;
            EXPECT_FALSE(s->GetCombo()->IsWindowEnabled());
            EXPECT_EQ(s->GetCombo()->GetDataText(s->GetCombo()->GetCurSel()), CString(L"Ag(T+D)"));
            EXPECT_EQ(s->GetBox(CWarnSetting::kFallBox)->GetValue(), 1);
            EXPECT_EQ(s->GetEdit(CWarnSetting::kFallEdit)->GetText(), CString(L"3.00"));
            EXPECT_EQ(s->GetBox(CWarnSetting::kLimitDownBox)->GetValue(), 1);
            EXPECT_EQ(s->GetBox(CWarnSetting::kOnceBox)->GetValue(), 1) << "the stored frequency";
            EXPECT_EQ(s->GetBox(CWarnSetting::kDailyBox)->GetValue(), 0);
            EXPECT_FALSE(s->GetButton(CWarnSetting::kOk)->IsButtonEnabled());
            Type(s->GetEdit(CWarnSetting::kFallEdit), L"4");
            Press(s->GetButton(CWarnSetting::kOk));
            return;
        }
        CWarnBrowse* b = w->GetBrowse();
        CGridCtrlEx* list = b->GetListGrid();
        ASSERT_EQ(list->GetRowCount(), 3);
        ClickCell(list, 0, 10);  // the header does nothing
        ClickCell(list, goldRow, 10);
        ASSERT_TRUE(
            tztesting::PumpUntil([&] { return list->GetItemText(goldRow, 10) == L"启用"; }));
        EXPECT_FALSE(S()->GetWarnInfosMap()[kGold]->IsActive);
        EXPECT_EQ(list->GetCell(goldRow, 2)->GetTextClr(), 0x8E8E8Eu)
            << "a switched-off row is grey";
        ClickCell(list, silverRow, 8);
        ASSERT_TRUE(modifyShown);
        ASSERT_TRUE(tztesting::PumpUntil(
            [&] { return S()->GetWarnInfosMap()["Ag(T+D).SGE"]->FallRatio == 4; }));
        EXPECT_TRUE(S()->GetWarnInfosMap()["Ag(T+D).SGE"]->OnlyOnce);
        ClickCell(list, goldRow, 9);
        ASSERT_EQ(answers.Boxes().size(), 1u);
        EXPECT_EQ(answers.Boxes()[0].text, CString(L"是否删除Au(T+D)的预警设置？"));
        ASSERT_TRUE(tztesting::PumpUntil([&] { return list->GetRowCount() == 2; }));
        EXPECT_EQ(S()->GetWarnInfosMap().count(kGold), 0u);
        Press(b->GetButton(CWarnBrowse::kDeleteAll));
        ASSERT_TRUE(tztesting::PumpUntil([&] { return list->GetRowCount() == 1; }));
        Press(b->GetButton(CWarnBrowse::kDeleteAll));
        EXPECT_EQ(answers.Boxes().size(), 2u) << "nothing left to delete: nothing asked";
        w->SendMessage(WM_COMMAND, IDCANCEL);
    });
    CWarner::AfxGetWarnManager().ShowWarningListWnd(true);
    EXPECT_TRUE(S()->GetWarnInfosVec().empty());
}

TEST_F(WarnWndTest, AContractIsWarnedOnceAndAModifyKeepsItsId) {
    ASSERT_TRUE(S()->WarningAdd(Gold(600)));
    ASSERT_TRUE(tztesting::PumpUntil([] { return S()->GetWarnInfosMap().count(kGold) == 1; }));
    const std::string id = S()->GetWarnInfosMap()[kGold]->idNum;
    CTZMessageBoxAnswerer answers({IDOK});
    {
        auto scope = Drive([&](CWarningWnd& w) {
            CWarnSetting* s = w.GetSetting();
            Choose(*s, kGold);
            Press(s->GetBox(CWarnSetting::kRiseBox));
            Type(s->GetEdit(CWarnSetting::kRiseEdit), L"2");
            Press(s->GetButton(CWarnSetting::kOk));
            ASSERT_EQ(answers.Boxes().size(), 1u);
            EXPECT_EQ(answers.Boxes()[0].text, CString(L"该合约已设置预警"));
            EXPECT_TRUE(w.IsWindowVisible()) << "and the dialog stays";
        });
        CWarner::AfxGetWarnManager().ShowWarningSettingWnd("");
    }
    // From a chart: the stored warning in modify mode, with its frequency.
    {
        auto scope = Drive([&](CWarningWnd& w) {
            CWarnSetting* s = w.GetSetting();
            EXPECT_EQ(s->GetBox(CWarnSetting::kPriceUpBox)->GetValue(), 1);
            EXPECT_EQ(s->GetEdit(CWarnSetting::kPriceUpEdit)->GetText(), CString(L"600.00"));
            EXPECT_EQ(s->GetBox(CWarnSetting::kDailyBox)->GetValue(), 1);
            Type(s->GetEdit(CWarnSetting::kPriceUpEdit), L"700");
            Press(s->GetButton(CWarnSetting::kOk));
        });
        CWarner::AfxGetWarnManager().ShowWarningSettingWnd(kGold);
    }
    ASSERT_TRUE(tztesting::PumpUntil([] { return S()->GetWarnInfosMap()[kGold]->UpPrice == 700; }));
    EXPECT_EQ(S()->GetWarnInfosMap()[kGold]->idNum, id);
    EXPECT_EQ(S()->GetWarnInfosVec().size(), 1u);
}

}  // namespace

namespace {

// The reminder's "查看预警结果" closes the reminder and opens the warning window on its results.
TEST_F(WarnWndTest, TheRemindersButtonOpensTheResultsPage) {
    ASSERT_TRUE(tztesting::PumpUntil([&] { return !m_market->PushSubscriptions().empty(); }));
    const std::string tip = R"js({"contractCode":"Au(T+D)","directionFlag":"3","score":"1.50"})js";
    m_market->SendPushData(tip);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return S()->GetCurrWarningTipJson() == tip; }));
    CWarner::AfxGetWarnManager().ShowWarningTipWnd();
    CWarnRemindWnd* remind = CWarnRemindWnd::Find(CWarner::AfxGetWarnManager().TipWnd());
    ASSERT_NE(remind, nullptr);
    bool opened = false, onResults = false, reminderGone = false;
    {
        auto scope = Drive([&](CWarningWnd& w) {
            opened = true;
            CWarnBrowse* b = w.GetBrowse();
            onResults = b && !b->m_bShowList && b->GetResultGrid()->IsWindowVisible();
            reminderGone = CWarner::AfxGetWarnManager().TipWnd() == 0;
        });
        tztesting::Click(remind->GetViewButton(), {5, 5});
        tztesting::PumpUntil([&] { return opened; });
    }
    EXPECT_TRUE(opened) << "the warning window opens";
    EXPECT_TRUE(onResults) << "on its results page";
    EXPECT_TRUE(reminderGone) << "the reminder closed first";
}

}  // namespace

namespace {

// A results page longer than the window scrolls, and stays where the user scrolled while the
// page is rebuilt (every quote notification rebuilds it).
TEST_F(WarnWndTest, TheResultsScrollAndStayScrolledAcrossRefreshes) {
    std::string error;
    // Twenty pushed warnings, each kept with the tip the service pushed.
    for (int i = 0; i < 20; ++i) {
        const std::string json = R"j({"contractCode":"Au(T+D)","directionFlag":"1","idNum":")j" +
                                 std::to_string(i) + R"j(","score":")j" + std::to_string(550 + i) +
                                 R"j(.00","userI":"u-warn-1"})j";
        ASSERT_TRUE(m_config->RecordPushedWarning("u-warn-1", kGold, 550 + i, json, &error))
            << error;
    }
    S()->ReqWarningResultDatas();
    ASSERT_TRUE(tztesting::PumpUntil([] { return S()->GetWarnResultInfosVec().size() == 20; }));
    bool drove = false;
    {
        auto scope = Drive([&](CWarningWnd& w) {
            CWarnBrowse* b = w.GetBrowse();
            ASSERT_NE(b, nullptr);
            CGridCtrlEx* grid = b->GetResultGrid();
            ASSERT_TRUE(tztesting::PumpUntil([&] { return grid->GetRowCount() == 21; }));
            const int first = grid->GetTopRow();
            CRect rc;
            grid->GetClientRect(&rc);
            grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)),
                              MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
            tztesting::PumpUntilIdle();
            const int scrolled = grid->GetTopRow();
            EXPECT_GT(scrolled, first) << "the wheel scrolls the results";
            b->UpdateWarnResult();  // what each quote notification does
            EXPECT_EQ(grid->GetTopRow(), scrolled) << "a refresh keeps the rows in view";
            tztesting::WindowImage shot = tztesting::RenderWindow(&w);
            EXPECT_TRUE(shot.SavePng(tztesting::GalleryDir() + "login_warnings_results_long.png"));
            drove = true;
        });
        CWarner::AfxGetWarnManager().ShowWarningListWnd(false);
    }
    EXPECT_TRUE(drove);
}

}  // namespace
