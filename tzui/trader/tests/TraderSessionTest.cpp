// The trade session and the login road against fakes: the key fetch and its failures, the checks,
// the answer handling, the error lists, the fund refresh and the session timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include "CTZMessageBoxAnswerer.h"
#include "CDataStorage.h"
#include "CMsgDipatch.h"
#include "CEditEx.h"
#include "CCheckEx.h"
#include "CDropListPanel.h"
#include "CFakeBrowserBackend.h"
#include "CProxySettingWnd.h"
#include "CTZButton.h"
#include "CTradeLoginDlg.h"
#include "CTzCefBrowser.h"
#include "TradeSkin.h"
#include <tzbase/Process.h>
#include <tztesting/Input.h>
#include "CTradeLoginRoad.h"
#include "CTradeTaskMgr.h"
#include "CTrader.h"
#include "TraderFakes.h"
#include "TraderTestSettings.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

namespace {

using tztesting::PumpUntil;

// Both map entries lead to the same handler, so ids holds the notifications in the order they
// arrived. Tests count an id instead of keeping a flag, because an event raised twice is as wrong
// as one never raised.
class Seen : public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    // Detaching belongs in this body: ids is destroyed as soon as it ends, and a notification
    // delivered after that would be written to a dead vector.
    ~Seen() override { TzDetach(); }
    std::vector<int> ids;
    int Count(int id) const { return (int)std::count(ids.begin(), ids.end(), id); }

protected:
    bool On(int id) {
        ids.push_back(id);
        return true;
    }
};
TZ_BEGIN_MSGMAP(Seen, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_fund_update, 0, &Seen::On)
TZ_ON_NOTIFY(tzui_data::notify_proc_trade_login, 0, &Seen::On)
TZ_END_MSGMAP()

class CountedTask : public ITradeBusiness {
public:
    explicit CountedTask(uint64_t id) { SetTaskId(id); }
    void Run() override { ++runs; }
    // A count of 0 shows that a dropped task was never started, and PumpUntil can wait for exactly
    // 1.
    int runs = 0;
};

// Takes the dialog's place so that the road can be driven without a login window. The fields keep
// just the last value set, so a test must look at them at the right moment, for example at enabled
// between the request and its answer.
class View : public ITradeLoginView {
public:
    std::wstring status;
    bool enabled = true;
    bool remember = true;
    int successes = 0;
    void SetStatusText(const CString& text) override { status = text.GetString(); }
    void EnableInputs(bool enable) override { enabled = enable; }
    bool RememberChecked() override { return remember; }
    void OnLoginSucceeded() override { ++successes; }
};

// Each test gets its own folder, configuration, dispatcher and fakes. Settings and session are
// reached through shared objects, so whatever a test leaves in them must be undone in TearDown or
// set afresh in SetUp.
class TraderSessionTest : public tztesting::UiTest {
protected:
    // The order matters: the configuration is loaded before SetMarketUser, which reads the user
    // from the loaded settings, changes two fields and writes it back.
    void SetUp() override {
        tztesting::UiTest::SetUp();
        // The dialogs' images from the shipped skin.
        m_root = MakeShippedSkinFolder("tztrader-session");
        // Nothing needs to listen at this address because the HTTP fake answers the fetch. It only
        // has to name this machine, since DoLogin refuses plain HTTP to other hosts.
        WriteConfig("http://127.0.0.1:1/key");
        // The characters &, # and % have a meaning of their own inside a URL, so this token must
        // be encoded before it can go into the key request.
        SetMarketUser("tk&1#%", false);
        ASSERT_TRUE(CMsgDipatch::GetInstance()->Init());
        seams = std::make_unique<TraderSeamsScope>();
        TzGlobal::GetInstance()->Set(GlobalKeyTradeIsLogin(), true, false);
    }
    void TearDown() override {
        TzGlobal::GetInstance()->Set(GlobalKeyTradeIsLogin(), false, false);
        // The session ends while the fakes are still in place: UnInit deletes through the trade
        // API, which the timer test counts in seams->api.deletes.
        AfxGetTrader()->UnInit();
        seams.reset();
        CMsgDipatch::GetInstance()->UnInit();
        // The folder's cfg/skin is a symbolic link. remove_all removes the link itself and does
        // not follow it, so the shipped skin stays untouched.
        std::filesystem::remove_all(m_root);
        tztesting::UiTest::TearDown();
    }
    // Replaces the whole configuration file and loads it again, so a test can change the key
    // address halfway. The address is put into the JSON as it is and must hold no quote or
    // backslash. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void WriteConfig(const std::string& keyUrl) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // LoadConfigFile reads the file.
        std::ofstream(m_root + "cfg/config.json") << "{\"KeyUrl\":\"" << keyUrl << "\"}";
        TzCfg::SetBaseDirectory(m_root);
        TzCfg cfg;
        ASSERT_TRUE(cfg.LoadConfigFile("config.json"));
    }
    // Ends with a slash, so file names are appended to it directly.
    std::string m_root;
    // Held by pointer so that TearDown decides when the fakes go, instead of the fixture's
    // destructor.
    std::unique_ptr<TraderSeamsScope> seams;
};

// Each row stops the login at one step, and the rows show the order of the steps: token, key
// fetch, key and vector, then account and password. An empty token gives 0 requests, while a
// nine-digit account is refused only after 1 request and with the key already set.
TEST_F(TraderSessionTest, KeyFetchAndChecksSayWhatWentWrong) {
    const std::wstring good = LR"({"code":0,"result":{"key":"k","ivParameter":"v"}})";
    struct Row {
        const char* token;
        std::wstring reply;
        const wchar_t* account;
        const wchar_t* password;
        const wchar_t* status;
        // Tells a refusal before the fetch (0) from one after it (1), which the status text alone
        // would not prove.
        size_t keyRequests;
        bool keySet;
    } rows[] = {
        {"", good, L"8800000001", L"pw", L"行情用户信息中token为空!", 0, false},
        {"tk", L"", L"8800000001", L"pw", L"密钥协议返回错误!", 1, false},
        {"tk", L"{}", L"8800000001", L"pw", L"密钥获取失败!", 1, false},
        {"tk", LR"({"code":3,"message":"服务暂停"})", L"8800000001", L"pw", L"服务暂停", 1, false},
        {"tk", LR"({"code":0,"result":{"key":"k"}})", L"8800000001", L"pw", L"向量获取失败!", 1,
         false},
        {"tk", LR"({"code":0,"result":"k"})", L"8800000001", L"pw", L"密钥获取失败!", 1, false},
        {"tk", good, L"880000001", L"pw", L"登录名不足10位数字，请确认！", 1, true},
        {"tk", good, L"88000000012", L"pw", L"登录名超过10位数字，请确认！", 1, true},
        {"tk", good, L"", L"pw", L"请输入用户名！", 1, true},
        {"tk", good, L"8800000001", L"", L"请输入密码！", 1, true},
    };
    // The fakes outlive a row, so the URLs and keys are cleared each time. The Login requests are
    // left to gather, which lets one check after the loop cover all the rows.
    for (const Row& r : rows) {
        SetMarketUser(r.token, false);
        seams->http.reply = r.reply;
        seams->http.urls.clear();
        seams->api.keys.clear();
        View view;
        CTradeLoginRoad road(&view);
        CString pwd = r.password;
        road.DoLogin(r.account, pwd);
        EXPECT_EQ(view.status, r.status) << r.account << " " << r.token;
        EXPECT_TRUE(view.enabled);
        EXPECT_EQ(seams->http.urls.size(), r.keyRequests);
        EXPECT_EQ(seams->api.keys.size(), r.keySet ? 1u : 0u);
        // DoLogin takes the password by reference and blanks it even when it refuses the login, so
        // the caller's copy does not linger. This is why a fresh CString is made for each row.
        EXPECT_TRUE(pwd.IsEmpty());
    }
    EXPECT_TRUE(seams->api.Requests("Login").empty());
    // The keys were last cleared at the start of the final row, so this pair is the one set there:
    // key first, vector second.
    EXPECT_EQ(seams->api.keys.back(), (std::pair<std::string, std::string>{"k", "v"}));

    // The token travels encoded; plain HTTP goes to this machine only.
    EXPECT_EQ(
        std::wstring(CTradeLoginRoad::KeyServiceAddress("http://h/key", "a&b#%c").GetString()),
        L"http://h/key?token=a%26b%23%25c");
    // A user name that looks like this machine does not make the host one.
    for (const char* url : {"http://keys.example.com/key", "http://localhost:@keys.example.com/key",
                            "http://127.0.0.1@keys.example.com/key"}) {
        // What stands before the @ is user information and the host follows it. In the second
        // address "localhost" is a user name with an empty password, so a check that only compares
        // the beginning of the address would be fooled.
        SCOPED_TRACE(url);
        WriteConfig(url);
        seams->http.urls.clear();
        View view;
        CTradeLoginRoad road(&view);
        CString pwd = L"pw";
        road.DoLogin(L"8800000001", pwd);
        // The refusal must come before the request, because the token travels in its query and
        // would already have left in plain text.
        EXPECT_TRUE(seams->http.urls.empty());
        EXPECT_EQ(view.status, L"密钥服务地址不安全，请使用https!");
    }
}

TEST_F(TraderSessionTest, TheLoginAnswerKeepsTheRecordAndStartsTheSession) {
    {
        TzCfg cfg;
        TradeUserInfo info;
        // The account sits in the middle on purpose: after the login it must have moved to the
        // end, giving a, c, 8800000001, with no second entry.
        info.HistoryNameList = {"a", "8800000001", "c"};
        cfg.SetTradeUserInfo(info);
    }
    seams->http.reply = LR"({"code":0,"result":{"key":"k","ivParameter":"v"}})";
    Seen seen;
    View view;
    // Held by pointer so that the test can destroy the road while a request is outstanding. The
    // reference below is for use up to that reset and dangles after it.
    auto owned = std::make_unique<CTradeLoginRoad>(&view);
    CTradeLoginRoad& road = *owned;

    // Refused by the server first.
    CString pwd = L"secret1";
    road.DoLogin(L"8800000001", pwd);
    EXPECT_EQ(view.status, CTradeLoginRoad::kLoggingIn);
    EXPECT_FALSE(view.enabled);
    EXPECT_TRUE(pwd.IsEmpty()) << "the typed password is gone once the request is built";
    // The request still has the full password although pwd is empty by now, so blanking the
    // caller's string did not reach the copy that was sent.
    EXPECT_EQ(seams->api.Requests("Login").back().args,
              (std::vector<std::string>{"8800000001", "secret1"}));
    tzproto::TradeRspLogin no;
    // A head code other than 0 makes the answer a refusal, and the server's own text becomes the
    // status.
    SetOkHead(&no, 5, "密码错误");
    seams->api.DeliverLast("Login", MakeAnswer(tzproto::Msg_LoginRsp, &no));
    // The answer is not handled inside the callback: it is posted and takes effect once messages
    // are pumped, so the view must be waited for.
    ASSERT_TRUE(PumpUntil([&] { return view.status == L"密码错误"; }));
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.successes, 0);
    EXPECT_EQ(AfxGetTrader()->SessionPassword(), "") << "a refused login keeps no password";

    // Another password than the first time, so that the later check can tell which attempt the
    // session kept.
    pwd = L"secret2";
    road.DoLogin(L"8800000001", pwd);
    tzproto::TradeRspLogin ok;
    SetOkHead(&ok);
    ok.mutable_login()->set_username("张三");
    ok.mutable_login()->set_branchid("B01");
    ok.mutable_login()->set_exchdate("20160301");
    // The refused request is still in the fake's list. DeliverLast answers the newest one, which
    // is this attempt.
    seams->api.DeliverLast("Login", MakeAnswer(tzproto::Msg_LoginRsp, &ok));
    ASSERT_TRUE(PumpUntil([&] { return view.successes == 1; }));
    EXPECT_EQ(view.status, L"");
    // Read through a TzCfg of its own, so the values come from the stored settings and not from an
    // object the test filled.
    TzCfg cfg;
    TradeUserInfo info;
    cfg.GetTradeUserInfo(info);
    EXPECT_EQ(info.UserId, "8800000001");
    EXPECT_EQ(info.UserName, "张三");
    EXPECT_EQ(info.BranchId, "B01");
    EXPECT_EQ(info.HistoryNameList, (std::vector<std::string>{"a", "c", "8800000001"}));
    EXPECT_TRUE(AfxGetTrader()->TimerRunning());
    EXPECT_EQ(AfxGetTrader()->SessionAccount(), "8800000001");
    EXPECT_EQ(AfxGetTrader()->SessionPassword(), "secret2")
        << "the session keeps the login's password for the transfers";
    std::ifstream in(m_root + "cfg/config.json");
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // All the passwords used here begin with "secret", so one search finds either of those sent so
    // far.
    EXPECT_EQ(stored.find("secret"), std::string::npos) << "no password in the configuration";

    // The road goes while an answer is outstanding: its callback is withdrawn, and one already
    // running posts to a window that is gone.
    pwd = L"secret3";
    road.DoLogin(L"8800000001", pwd);
    // A copy, not a reference: the callback must stay callable after the road has withdrawn the
    // request.
    auto late = seams->api.Requests("Login").back();
    owned.reset();
    EXPECT_TRUE(seams->api.Requests("Login").back().dropped);
    // The callback runs on another thread, as one already under way would. The join comes before
    // the pumping, so anything it posted is in the queue by then, and ok outlives its use in the
    // lambda.
    std::thread([&] { late.cb(MakeAnswer(tzproto::Msg_LoginRsp, &ok)); }).join();
    tztesting::PumpUntilIdle();
    EXPECT_EQ(view.successes, 1);
    // The third attempt got as far as its request but had no answer that counted, so its password
    // must not replace the one of the running session.
    EXPECT_EQ(AfxGetTrader()->SessionPassword(), "secret2") << "an answer that never came";

    // Leaving the trade session forgets the password.
    AfxGetTrader()->UnInit();
    EXPECT_EQ(AfxGetTrader()->SessionPassword(), "");
}

TEST_F(TraderSessionTest, LoginRefusesWithoutMarketUserAndRaisesThirteenOnOk) {
    Seen seen;
    // Holds a single prepared answer, IDCANCEL, for the one box that the tourist's login attempt
    // brings up here. The refusal text itself is a separate box, kept by seams->ui.
    auto storeBoxes = std::make_unique<CTZMessageBoxAnswerer>(std::deque<int>{IDCANCEL});
    SetMarketUser("tk", true);
    int runs = 0;
    // Replaces the modal dialog: the first run is cancelled and the second ends with OK. The
    // lambda holds a reference to runs, so it must be taken out again before the test returns.
    CTrader::SetLoginDialogRunner([&] { return ++runs == 1 ? IDCANCEL : IDOK; });
    EXPECT_FALSE(AfxGetTrader()->Login());
    EXPECT_EQ(storeBoxes->Boxes().size(), 1u);
    EXPECT_EQ(seams->ui.Texts(), (std::vector<std::wstring>{L"请先登录行情，再登录交易!"}));
    // The tourist was turned away before the dialog could open, so the runner's first answer is
    // still unused for the next call.
    EXPECT_EQ(runs, 0);

    SetMarketUser("tk", false);
    EXPECT_FALSE(AfxGetTrader()->Login()) << "cancelled";
    EXPECT_TRUE(AfxGetTrader()->Login());
    // One of the two dialog runs was cancelled, so a count of 1 also shows that cancelling raises
    // nothing. Pumping on until idle gives a second notification the chance to appear.
    ASSERT_TRUE(PumpUntil([&] { return seen.Count(tzui_data::notify_proc_trade_login) == 1; }));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(seen.Count(tzui_data::notify_proc_trade_login), 1);
    CTrader::SetLoginDialogRunner(nullptr);
    storeBoxes.reset();

    TzGlobal::GetInstance()->Set(GlobalKeyTradeIsLogin(), false, false);
    EXPECT_FALSE(AfxGetTrader()->IsLogin(false));
    // Still the one box from the tourist's refusal: IsLogin(false) answers without a word, and
    // IsLogin(true) adds the message.
    EXPECT_EQ(seams->ui.boxes.size(), 1u);
    EXPECT_FALSE(AfxGetTrader()->IsLogin(true));
    EXPECT_EQ(seams->ui.boxes.back().text, L"交易未登录，请登录后操作");
}

// The whole visit takes place inside Login: the driver works the open dialog, and its last act is
// to deliver the server's answer. What it gathers lives in locals outside the lambda and is
// checked once Login has returned.
TEST_F(TraderSessionTest, TheDialogLogsInAndEndsWithOk) {
    {
        TzCfg cfg;
        TradeUserInfo info;
        // The newest name is stored last, while the dialog lists the newest first: a, b, c here
        // becomes c, b, a there, and c is filled in.
        info.HistoryNameList = {"a", "b", "c"};
        info.IsRemember = true;
        cfg.SetTradeUserInfo(info);
    }
    // The page addresses of the shipped configuration.
    std::filesystem::copy_file(std::string(TZ_SHIPPED_CFG) + "urlCfg.json",
                               m_root + "cfg/urlCfg.json");
    // Lives outside the backend, so that created and startUrl can still be read after the dialog
    // and its browser are gone.
    CFakeBrowserBackend::Record page;
    CFakeBrowserBackend* backend = nullptr;
    CTzCefBrowser::SetBackendFactory([&] {
        auto made = std::make_unique<CFakeBrowserBackend>(&page);
        // The raw pointer is taken before ownership goes to the browser control. It may be used
        // only while the dialog exists.
        backend = made.get();
        return made;
    });
    std::vector<std::string> opened;
    // Records the address instead of starting a real browser. Like the backend factory it refers
    // to locals, so both are taken out right after Login.
    tzbase::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    seams->http.reply = LR"({"code":0,"result":{"key":"k","ivParameter":"v"}})";
    Seen seen;
    std::vector<std::wstring> names, proxyTitles;
    std::wstring firstAccount, refused, picked;
    // Called for each dialog that opens, so the proxy settings arrive here too while the call for
    // the login dialog is still pumping. A failed ASSERT leaves only this lambda, not the test.
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        if (auto* proxy = dynamic_cast<CProxySettingWnd*>(d)) {
            proxyTitles.push_back(proxy->GetTitleText().GetString());
            // Ended at once, because its modal loop would otherwise keep the login dialog's steps
            // waiting.
            proxy->EndDialog(IDCANCEL);
            return;
        }
        auto* dlg = static_cast<CTradeLoginDlg*>(d);
        for (const CString& n : dlg->RememberedNames()) names.push_back(n.GetString());
        ASSERT_TRUE(PumpUntil([&] { return !dlg->AccountEdit()->GetText().IsEmpty(); }));
        firstAccount = dlg->AccountEdit()->GetText().GetString();
        EXPECT_EQ(CWnd::GetFocus(), dlg->PasswordEdit()) << "the remembered account is filled in";
        CRect rc;
        dlg->LoginButton()->GetWindowRect(&rc);
        dlg->ScreenToClient(&rc);
        // The top edge at 205 is 170 within the form plus the 35 pixels of title, since client
        // coordinates include the title bar.
        EXPECT_EQ(rc, CRect(134, 205, 284, 245)) << "the login button under a 35-pixel title";

        // The drop button shows the remembered names; a pick fills the account edit.
        tztesting::Click(dlg->GetDlgItem(CTradeLoginDlg::kDropId), {5, 5});
        ASSERT_TRUE(PumpUntil([&] { return dlg->DropList()->IsListVisible(); }));
        EXPECT_EQ(dlg->DropList()->GetCount(), 3);
        // The list shows c, b, a, so index 2 is the oldest name.
        dlg->DropList()->SetCurSel(2);
        ASSERT_TRUE(PumpUntil([&] { return dlg->AccountEdit()->GetText() == L"a"; }));
        dlg->DropList()->HideListWnd();

        // "记住账号" is stored as soon as it is toggled.
        tztesting::Click(dlg->RememberBox(), {5, 8});
        tztesting::PumpUntilIdle();
        {
            // Read while the dialog is still open and before any login, which shows that the click
            // alone stored the setting.
            TzCfg cfg;
            TradeUserInfo info;
            cfg.GetTradeUserInfo(info);
            EXPECT_FALSE(info.IsRemember);
        }
        EXPECT_FALSE(dlg->RememberChecked());
        tztesting::Click(dlg->RememberBox(), {5, 8});
        tztesting::PumpUntilIdle();

        // The proxy button of the title bar runs the proxy settings.
        tztesting::Click(dlg->ProxyButton(), {10, 10});
        ASSERT_TRUE(PumpUntil([&] { return proxyTitles.size() == 1; }));
        EXPECT_EQ(proxyTitles[0], L"代理设置");

        // "忘记密码" puts the embedded page in place of the form; its own link leads back.
        ASSERT_NE(dlg->Browser(), nullptr);
        EXPECT_FALSE(dlg->Browser()->IsWindowVisible());
        tztesting::Click(dlg, dlg->ForgetLinkRect().CenterPoint());
        ASSERT_TRUE(PumpUntil([&] { return dlg->ShowsPasswordPage(); }));
        EXPECT_TRUE(dlg->Browser()->IsWindowVisible());
        EXPECT_FALSE(dlg->AccountEdit()->IsWindowVisible());
        tztesting::PumpUntilIdle();
        // Until the page names itself it is loading; a page that never does is said not to
        // have opened, and "返回登录" is there all along.
        EXPECT_EQ(dlg->PageNote(), CString(L"正在打开找回密码页面…"));
        // Fires the dialog's timer now instead of waiting for it. The fake backend never names the
        // page, so this takes the path of one that did not open.
        EXPECT_TRUE(tztesting::FireTimer(dlg->GetSafeHwnd(), CTradeLoginDlg::kPageTimer));
        EXPECT_EQ(dlg->PageNote(), CString(L"找回密码页面未能打开，请检查网络后再试"));
        CRect client;
        dlg->GetClientRect(&client);
        EXPECT_TRUE(client.PtInRect(dlg->BackLinkRect().CenterPoint()));
        EXPECT_TRUE(tztesting::RenderWindowToPng(
            dlg, tztesting::GalleryDir() + "trader_login_forgotten_password.png"));
        // The page's navigations, as the browser control offers them to the dialog.
        ASSERT_NE(backend, nullptr);
        // Navigate returns true when the dialog lets the page go on and false when it takes the
        // link for itself. A capital D makes it an ordinary link, while dealLogin is caught even
        // with the scheme in capitals.
        EXPECT_TRUE(backend->Navigate(L"gw://DealLogin", true, page.startUrl)) << "proceeds";
        EXPECT_TRUE(dlg->ShowsPasswordPage());
        EXPECT_FALSE(backend->Navigate(L"GW://dealLogin", true, page.startUrl)) << "cancelled";
        EXPECT_FALSE(dlg->ShowsPasswordPage());
        EXPECT_TRUE(dlg->AccountEdit()->IsWindowVisible());
        EXPECT_FALSE(dlg->Browser()->IsWindowVisible());
        // The foot's "返回登录" leads back to the form as well.
        tztesting::Click(dlg, dlg->ForgetLinkRect().CenterPoint());
        ASSERT_TRUE(PumpUntil([&] { return dlg->ShowsPasswordPage(); }));
        tztesting::Click(dlg, dlg->BackLinkRect().CenterPoint());
        ASSERT_TRUE(PumpUntil([&] { return !dlg->ShowsPasswordPage(); }));
        EXPECT_TRUE(dlg->AccountEdit()->IsWindowVisible());
        // "立即开户" goes to the default browser.
        tztesting::Click(dlg, dlg->OpenLinkRect().CenterPoint());
        tztesting::PumpUntilIdle();

        // A nine-digit account is refused in the status line.
        dlg->AccountEdit()->SetInputString(L"880000001");
        dlg->PasswordEdit()->SetInputString(L"pw");
        tztesting::Click(dlg->LoginButton(), {20, 20});
        // The wait works because the status is still empty: the dialog has attempted no login up
        // to here.
        ASSERT_TRUE(PumpUntil([&] { return !dlg->StatusText().IsEmpty(); }));
        refused = dlg->StatusText().GetString();
        tztesting::PumpUntilIdle();
        EXPECT_EQ(dlg->PasswordEdit()->GetOriginalPsw(), CString(L"pw"))
            << "nothing was sent: the password stays for the corrected account";
        EXPECT_TRUE(
            tztesting::RenderWindowToPng(dlg, tztesting::GalleryDir() + "trader_login_dialog.png"));
        tztesting::WindowImage img = tztesting::RenderWindow(dlg);
        EXPECT_EQ(img.Width(), 454);
        EXPECT_EQ(img.Height(), 284);
        // The point is (200, 210) in client coordinates, inside the button's 134 to 284 by 205 to
        // 245 and five pixels below its top edge.
        EXPECT_EQ(img.Pixel(200, CTradeLoginDlg::kTitleHeight + 175),
                  TradeSkin::Color("TradeSystem", "LoginBtnBkNomal"))
            << "the login button in the skin's colour";
        // The drop button stays inside the account frame: its right edge and corners show.
        const CRect frame = dlg->AccountFrameRect(), drop = dlg->DropButtonRect();
        EXPECT_LE(drop.right, frame.right - 3);
        EXPECT_LE(drop.bottom, frame.bottom - 2);
        EXPECT_GE(drop.top, frame.top + 2);
        // The frame's colour is sampled at the middle of its left edge, so the checks hold for
        // whatever colour the skin gives it.
        const COLORREF edge = img.Pixel(frame.left, frame.CenterPoint().y);
        auto frameAt = [&](int x, int y) {
            // The rectangle is a single pixel, so a count of 1 means that this pixel is close to
            // the sampled colour. A CRect's right and bottom lie just outside it, hence the last
            // column is right - 1.
            return img.CountNear(CRect(x, y, x + 1, y + 1), edge, 16) == 1;
        };
        EXPECT_TRUE(frameAt(frame.right - 1, frame.CenterPoint().y)) << "the right edge";
        EXPECT_TRUE(frameAt(frame.right - 8, frame.bottom - 1)) << "the bottom edge";
        const CRect password = dlg->PasswordFrameRect();
        EXPECT_TRUE(frameAt(password.right - 1, password.CenterPoint().y))
            << "the password frame's right edge";
        // "记住账号" is a check box, not a link: no line runs under its label.
        const CRect box = dlg->RememberRect();
        // Looks for the longest unbroken dark stretch in one pixel row. Letters break up into
        // short strokes, while an underline would run on beneath the label and reach 30 or more.
        int longest = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            int run = 0;
            // Starts 16 pixels in, to leave out the left end with the check square, whose own
            // edges are lines.
            for (int x = box.left + 16; x < box.right; ++x) {
                const COLORREF c = img.Pixel(x, y);
                // A pixel is dark only if all three channels are below 160; one lighter pixel sets
                // the run back to 0.
                run = GetRValue(c) < 160 && GetGValue(c) < 160 && GetBValue(c) < 160 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        EXPECT_LT(longest, 30) << "an underline";

        dlg->AccountEdit()->SetInputString(L"8800000001");
        dlg->PasswordEdit()->SetInputString(L"pw");
        dlg->DoLogin();
        EXPECT_TRUE(dlg->PasswordEdit()->GetOriginalPsw().IsEmpty());
        EXPECT_FALSE(dlg->InputsEnabled()) << "while the login is under way";
        tzproto::TradeRspLogin ok;
        SetOkHead(&ok);
        // Only posts the outcome. The driver returns first, then the dialog's own loop handles the
        // answer and ends the dialog with OK, which makes Login return true.
        seams->api.DeliverLast("Login", MakeAnswer(tzproto::Msg_LoginRsp, &ok));
    });
    EXPECT_TRUE(AfxGetTrader()->Login());
    tzbase::SetUrlOpener(nullptr);
    CTzCefBrowser::SetBackendFactory(nullptr);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"c", L"b", L"a"}));
    EXPECT_EQ(firstAccount, L"c");
    EXPECT_EQ(refused, L"登录名不足10位数字，请确认！");
    EXPECT_TRUE(page.created);
    EXPECT_EQ(page.startUrl, L"http://127.0.0.1:17005/test/callHtmlTypeDeal");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://127.0.0.1:17005/test/openCardVrsFromVelmarin");
    ASSERT_TRUE(PumpUntil([&] { return seen.Count(tzui_data::notify_proc_trade_login) == 1; }));

    seams->ui.clipboard = "0123";
    // 0 lets the paste through and 1 refuses it. A leading zero is fine, while a letter or an
    // empty clipboard is not.
    EXPECT_EQ(CTradeLoginDlg::PasteAnswer(), 0);
    for (const char* text : {"12a", ""}) {
        seams->ui.clipboard = text;
        EXPECT_EQ(CTradeLoginDlg::PasteAnswer(), 1) << text;
    }
}

// Four errors go into three lists, and the trade server's two make one box, with the text of the
// second.
TEST_F(TraderSessionTest, ErrorListsShowOneBoxEachOnTheUiThread) {
    ReqItem notLogin{7000, 1, 111, 0, "未登录"};
    ReqItem noKey{141, 2, 111, 0, "未设置加密密钥"};
    // Errors are added from another thread. The join keeps this thread from pumping until all four
    // are in, so the two for the trade server are surely together when the boxes are made.
    std::thread([&] {
        AfxGetTrader()->AddTradeSrvErrInfo(notLogin);
        AfxGetTrader()->AddTradeSrvErrInfo(noKey);
        AfxGetTrader()->AddCfgSrvErrInfo(notLogin);
        AfxGetTrader()->AddQuoteSrvErrInfo(noKey);
    }).join();
    ASSERT_TRUE(PumpUntil([&] { return seams->ui.boxes.size() == 3; }));
    // Three boxes are there already; pumping until idle would bring out a fourth.
    tztesting::PumpUntilIdle();
    std::vector<std::wstring> texts = seams->ui.Texts();
    // The order of the three boxes is not part of the rule, so the texts are sorted before
    // comparing.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts,
              (std::vector<std::wstring>{L"交易服务器:未设置加密密钥", L"行情服务器:未设置加密密钥",
                                         L"配置服务器:未登录"}));
    for (const auto& b : seams->ui.boxes) EXPECT_TRUE(b.onUi);
}

// The refresh is a chain: a fund answer is stored on the UI thread, that sends the risk query, and
// its answer fills in the degrees and raises the update notification.
TEST_F(TraderSessionTest, FundRefreshThenRiskAndOneTimer) {
    Seen seen;
    AfxGetTrader()->ReqFundInfo();
    auto fund = [](const char* currency, double bal, double floating) {
        tzproto::TradeRspFundQuery rsp;
        SetOkHead(&rsp);
        auto* f = rsp.add_fundquery();
        f->set_currencyid(currency);
        f->set_currbal(bal);
        f->set_floatsurplus(floating);
        return MakeAnswer(tzproto::Msg_RspFundQuery, &rsp);
    };
    // Two answers before the UI thread runs: both are kept, in order, and one risk query goes.
    auto call = seams->api.Requests("FundQuery").back();
    // Both answers are in before this thread pumps again, so the second must be added to the first
    // and not overwrite it.
    std::thread([&] {
        call.cb(fund("CNY", 100, -10));
        call.cb(fund("USD", 5, 1));
    }).join();
    ASSERT_TRUE(PumpUntil([&] { return seams->api.Requests("RiskQuery").size() == 1; }));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(seams->api.Requests("RiskQuery").size(), 1u);
    // A reference to the live vector, so the wait below sees the risk degrees arrive in the same
    // records.
    const auto& funds = AfxGetTrader()->GetFundDataVec();
    ASSERT_EQ(funds.size(), 2u);
    EXPECT_EQ(funds[0]->CurrencyId, "CNY");
    // The balance plus the floating result: 100 + (-10) = 90.
    EXPECT_DOUBLE_EQ(funds[0]->DynamicRights, 90);
    EXPECT_EQ(AfxGetTrader()->GetFundDataMap().count("USD"), 1u);

    tzproto::TradeRspRiskQuery risk;
    SetOkHead(&risk);
    // Three records for two funds: the last degree, "3", ends up on each fund, so the records are
    // not matched to funds by position.
    for (const char* degree : {"1", "2", "3"}) risk.add_riskquery()->set_riskdegree(degree);
    seams->api.DeliverLast("RiskQuery", MakeAnswer(tzproto::Msg_RspRiskQuery, &risk));
    ASSERT_TRUE(PumpUntil([&] { return funds[1]->RiskDegree == "3"; }));
    EXPECT_EQ(funds[0]->RiskDegree, "3");
    ASSERT_TRUE(
        PumpUntil([&] { return seen.Count(tzui_data::notify_proc_trade_fund_update) >= 1; }));

    // An error answer raises 28 and changes nothing.
    AfxGetTrader()->ReqFundInfo();
    seams->api.DeliverLast("FundQuery", MakeError(141, "未设置加密密钥"));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(AfxGetTrader()->GetFundDataVec().size(), 2u);

    // Init twice must still be undone by a single UnInit, with no timer left running.
    AfxGetTrader()->Init();
    AfxGetTrader()->Init();
    EXPECT_TRUE(AfxGetTrader()->TimerRunning());
    // Taken just before UnInit, so that the check sees only the delete that UnInit itself makes.
    int deletes = seams->api.deletes;
    AfxGetTrader()->UnInit();
    EXPECT_FALSE(AfxGetTrader()->TimerRunning());
    EXPECT_EQ(seams->api.deletes, deletes + 1);
}

}  // namespace

// The session owns one task manager: the dispatcher's 26 starts its ready tasks and 27 releases
// its finished ones; the session's end empties it.
TEST_F(TraderSessionTest, TheSessionsTaskManagerRunsTasksUntilTheSessionEnds) {
    std::shared_ptr<CTradeTaskMgr> mgr = AfxGetTrader()->GetTradeTaskMgrPtr();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr, AfxGetTrader()->GetTradeTaskMgrPtr());
    auto first = std::make_shared<CountedTask>(1);
    mgr->Register(first);
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_task_execute);
    ASSERT_TRUE(PumpUntil([&] { return first->runs == 1; }));

    // A weak pointer watches the task without keeping it alive. After first.reset() only the
    // manager can still hold it, so its expiry shows that the clear message let it go.
    std::weak_ptr<CountedTask> finished = first;
    mgr->Finish(first);
    first.reset();
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_task_clear);
    ASSERT_TRUE(PumpUntil([&] { return finished.expired(); }));

    // Ended with a task waiting and a finished one held: both go, and a later 26 runs nothing.
    auto waiting = std::make_shared<CountedTask>(2);
    auto done = std::make_shared<CountedTask>(3);
    mgr->Register(waiting);
    mgr->Finish(done);
    std::weak_ptr<CountedTask> held = done;
    done.reset();
    AfxGetTrader()->UnInit();
    // Checked without pumping: UnInit releases the finished task before it returns.
    EXPECT_TRUE(held.expired());
    auto next = std::make_shared<CountedTask>(4);  // the next session's, to see 26 arrive
    mgr->Register(next);
    CMsgDipatch::GetInstance()->Dispatch(tzui_data::notify_proc_trade_task_execute);
    ASSERT_TRUE(PumpUntil([&] { return next->runs == 1; }));
    // Since next has run, the execute message did arrive. The 0 therefore means that the waiting
    // task was dropped, not that it is still to come.
    EXPECT_EQ(waiting->runs, 0);
}
