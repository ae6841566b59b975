// The user login window over the real data centre and the local service's market server, with
// config.json in a folder of the test's own.
#include "CUserLoginWnd.h"
#include "MarketServiceFolder.h"
#include "UserLoginRecord.h"

#include <CCmdCenter.h>
#include <CDataCenter.h>
#include <CUrlHandle.h>
#include <TzCfg.h>
#include <TzGlobal.h>
#include <TzGlobalKey.h>

#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "trade/SimKeyService.h"
#include "trade/SimThirdLogin.h"

#include <tzwin/DialogTemplate.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <gtest/gtest.h>

#include <tzbase/CodePage.h>

#include <cmath>
#include <future>
#include <mutex>
#include <vector>

namespace {

// Each test stores a user record, runs the modal window through Run and then reads the record back
// from the file. The handlers registered in SetUp stand in for the three windows that are told of
// a login, and collect what they receive in m_notified.
class UserLoginWndTest : public MarketServiceFolder {
protected:
    void SetUp() override {
        MarketServiceFolder::SetUp();
        tztesting::EnsureApplication();
        // The window is drawn with the shipped skin, as the user sees it.
        LoadShippedSkin();
        TzCfg().LoadLayOutFile("layout.json");
        TzCfg().LoadOtherFile();
        for (const char* target : {"tztermDlg", "navigationWnd", "titleWnd"})
            CCmdCenter::getInstance()->Register(target, [this](std::string t, std::string p) {
                // The lock lets a handler record from whichever thread notifies while the test
                // reads through Notified.
                std::lock_guard<std::mutex> g(m_lock);
                m_notified.push_back(t + "?" + p);
                return true;
            });
        // A status of 0 means connected. The window refuses every login while the connection is
        // down, so a test that began earlier would see that tip instead of its own result.
        ASSERT_TRUE(
            tztesting::PumpUntil([] { return CDataCenter::getInstance()->GetConStatus() == 0; }));
    }
    void TearDown() override {
        // The handlers hold a pointer to this fixture, so they are taken out before the base class
        // and the members go.
        for (const char* target : {"tztermDlg", "navigationWnd", "titleWnd"})
            CCmdCenter::getInstance()->UnRegister(target);
        MarketServiceFolder::TearDown();
    }

    // Runs the window; drive acts on it once it is shown. A window the test left open is
    // cancelled.
    int Run(CUserLoginWnd& wnd, const std::function<void(CUserLoginWnd&)>& drive) {
        // DoModal below does not return until the window ends, so the test's steps have to run
        // from inside it, through this driver. Other dialogs that come up are passed over.
        tztesting::DialogDriverScope driver([&](CDialog* d) {
            auto* w = dynamic_cast<CUserLoginWnd*>(d);
            if (!w) return;
            tztesting::PumpUntilIdle();
            drive(*w);
            // The steps may have closed the window already, hence the check of the handle. A
            // window still open without an outcome is cancelled, or DoModal would wait for ever.
            // This also covers an ASSERT that fails in the steps, which leaves only the lambda:
            // Run then returns IDCANCEL.
            if (w->m_hWnd && w->GetOutcome() == CUserLoginWnd::Outcome::None)
                w->EndDialog(IDCANCEL);
        });
        return static_cast<int>(wnd.DoModal());
    }
    static void Type(CEditEx* e, const CString& text) {
        // Emptied first, because the window may have filled the box from the stored record. An
        // empty text therefore leaves an empty box.
        e->SetInputString(L"");
        e->SetFocus();
        tztesting::TypeText(text);
        tztesting::PumpUntilIdle();
    }
    static void Press(CWnd* w) { tztesting::Click(w, {5, 5}); }
    static void Enter() { tztesting::PressKey(VK_RETURN); }
    // Loads the file anew, so the result is what the next start would read and not what this run
    // holds in memory.
    static TUserInfo Stored() {
        TzCfg cfg;
        cfg.LoadConfigFile("config.json");
        TUserInfo user;
        cfg.GetUserInfo(user);
        return user;
    }
    static void Store(const TUserInfo& user) { ASSERT_TRUE(TzCfg().SetUserInfo(user)); }
    std::vector<std::string> Notified() {
        // The copy is made under the lock, so the caller can compare it while handlers may still
        // add to the original.
        std::lock_guard<std::mutex> g(m_lock);
        return m_notified;
    }

    std::mutex m_lock;
    std::vector<std::string> m_notified;
};

// The stop editor of the positions list is built on a template of the same id, of its own size
// and style: a login window built after it is still built on the login window's template.
TEST_F(UserLoginWndTest, ItIsBuiltOnItsOwnTemplateAfterAnotherWindowOfItsId) {
    { CUserLoginWnd first; }
    tzwin::DialogTemplate other;
    other.cx = 334;
    other.cy = 293;
    other.style = WS_POPUP | WS_VISIBLE;
    // Templates are found by module and id, so this one now answers for the login window's id. The
    // window built next must put its own 307 by 283 back; registering once per process would not
    // be enough, as the window above has already come and gone.
    tzwin::RegisterDialogTemplate("tzui", CUserLoginWnd::IDD, other);
    CUserLoginWnd wnd;
    const tzwin::DialogTemplate* t = tzwin::FindDialogTemplate("tzui", CUserLoginWnd::IDD);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->cx, 307);
    EXPECT_EQ(t->cy, 283);
    EXPECT_EQ(t->style, static_cast<DWORD>(WS_POPUP));
}

TEST_F(UserLoginWndTest, TheRememberedAccountLogsInWithEnter) {
    TUserInfo user;
    user.vrsusername = "13800000000";
    user.vrspasswad = "secret pw";
    user.remember = true;
    // Starts as a guest so that the check for false at the end proves the login changed it.
    user.isTourist = true;
    Store(user);

    CUserLoginWnd wnd;
    EXPECT_EQ(Run(wnd,
                  [&](CUserLoginWnd& w) {
                      EXPECT_EQ(w.GetEdit(CUserLoginWnd::kAccount)->GetText(),
                                CString(L"13800000000"));
                      EXPECT_EQ(w.GetEdit(CUserLoginWnd::kPassword)->GetOriginalPsw(),
                                CString(L"secret pw"));
                      EXPECT_EQ(w.GetRememberBox()->GetValue(), 1);
                      CString shown;
                      // The box hands out the real password only through GetOriginalPsw. Its
                      // window text must not contain it.
                      w.GetEdit(CUserLoginWnd::kPassword)->GetWindowText(shown);
                      EXPECT_EQ(shown.Find(L"secret"), -1);
                      // The outline belongs to the focused panel, so focus is set and the messages
                      // are worked off before the picture is taken.
                      w.GetEdit(CUserLoginWnd::kAccount)->SetFocus();
                      tztesting::PumpUntilIdle();
                      tztesting::WindowImage img = tztesting::RenderWindow(&w);
                      // Wrong sizes end the steps here, before pixels are read at fixed places.
                      ASSERT_EQ(img.Width(), 460);
                      ASSERT_EQ(img.Height(), 460);
                      EXPECT_EQ(img.Pixel(95, 174), RGB(21, 50, 88)) << "inside the panel";
                      EXPECT_NE(img.Pixel(200, w.AccountPanel().top), RGB(21, 50, 88))
                          << "the focused panel is outlined";
                      EXPECT_TRUE(img.SavePng(tztesting::GalleryDir() + "login_user.png"));
                      Enter();
                      // This and the next check describe the state between request and answer, so
                      // they stand before the pump that lets the answer in.
                      EXPECT_EQ(w.GetTip(), CString(L"登录中......"));
                      EXPECT_FALSE(w.IsInputEnabled()) << "while the answer is awaited";
                      // The window is gone or hidden once the login succeeded; both are accepted
                      // because the loop may look between the two.
                      tztesting::PumpUntil([&] { return !w.m_hWnd || !w.IsWindowVisible(); });
                  }),
              IDOK);
    EXPECT_EQ(wnd.GetOutcome(), CUserLoginWnd::Outcome::Account);
    TUserInfo stored = Stored();
    EXPECT_FALSE(stored.isTourist);
    EXPECT_FALSE(stored.token.empty());
    // The window and the stored record must carry the same session token.
    EXPECT_EQ(CString(stored.token.c_str()), wnd.GetToken());
    EXPECT_EQ(stored.vrspasswad, "secret pw") << "remembered";
    // One event for each target, in this order, and no second round.
    EXPECT_EQ(Notified(), (std::vector<std::string>{"tztermDlg?Event=QuoteLoginEvent",
                                                    "navigationWnd?Event=QuoteLoginEvent",
                                                    "titleWnd?Event=QuoteLoginEvent"}));
}

// Rows of r that hold a pixel differing from the background by more than a shade: the height of
// the ink drawn there.
int InkRows(const tztesting::WindowImage& img, const CRect& r, COLORREF back) {
    // -1 means no inked row found yet; row 0 is a valid find.
    int top = -1, bottom = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = img.Pixel(x, y);
            // The three channel differences are summed, and the sum must exceed 60. Against
            // RGB(21, 50, 88), the pixel RGB(41, 70, 108) differs by exactly 60 and is background,
            // while RGB(42, 70, 108) is ink. Faint smoothing at the edge of a glyph thus adds no
            // height.
            if (std::abs(GetRValue(c) - GetRValue(back)) +
                    std::abs(GetGValue(c) - GetGValue(back)) +
                    std::abs(GetBValue(c) - GetBValue(back)) >
                60) {
                if (top < 0) top = y;
                bottom = y;
                // One inked pixel is enough for a row.
                break;
            }
        }
    // Counts from the first inked row to the last, gaps included: rows 300 to 309 give 10. A
    // rectangle without ink gives 0.
    return top < 0 ? 0 : bottom - top + 1;
}

// Relative luminance from 0 for black to 1 for white: each channel is made linear first, then
// weighted, green most. The blue RGB(21, 50, 88) comes to about 0.031.
double Luminance(COLORREF c) {
    auto ch = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(GetRValue(c)) + 0.7152 * ch(GetGValue(c)) + 0.0722 * ch(GetBValue(c));
}

// The brightest pixel's contrast against back, within r.
double BestContrast(const tztesting::WindowImage& img, const CRect& r, COLORREF back) {
    // 1 is the lowest ratio possible, and it is also the answer for an empty rectangle.
    double best = 1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const double a = Luminance(img.Pixel(x, y)), b = Luminance(back);
            // The larger luminance goes on top, so the ratio is never below 1. White on the
            // window's blue gives (1 + 0.05) / (0.031 + 0.05), about 12.9. The 0.05 also keeps
            // black from dividing by zero.
            best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
        }
    return best;
}

TEST_F(UserLoginWndTest, TheDrawnTextsReadAtTheStyleSizeOnTheWindowsBlue) {
    const COLORREF navy = RGB(21, 50, 88);
    CUserLoginWnd wnd;
    // The result is not checked: the steps only look, so Run cancels the window afterwards.
    Run(wnd, [&](CUserLoginWnd& w) {
        tztesting::WindowImage img = tztesting::RenderWindow(&w);
        // Style 2 is 12 px characters: the Chinese glyphs' ink stands 10 px and more.
        struct Text {
            const char* what;
            CRect rect;
        } texts[] = {{"注册账号", w.SignUpRect()},
                     {"忘记密码", w.ForgetRect()},
                     {"游客登录", w.GuestRect()},
                     {"记住密码", CRect(99, 296, 199, 318)},
                     {"其他账号登录", CRect(10, 417, 90, 445)}};
        for (const Text& t : texts) EXPECT_GE(InkRows(img, t.rect, navy), 10) << t.what;
        // 4.5 is the usual least contrast for text of normal size. On this blue it takes a pixel
        // with a luminance of about 0.32.
        EXPECT_GE(BestContrast(img, w.SignUpRect(), navy), 4.5) << "注册账号 reads on its blue";
        // The proxy button is a face of the window's blues, not a black box.
        CTZButton* proxy = w.GetButton(CUserLoginWnd::kProxy);
        CRect face;
        proxy->GetWindowRect(&face);
        // GetWindowRect answers in screen coordinates, but the picture is addressed from the
        // window's own corner.
        w.ScreenToClient(&face);
        // A button without an area would let the sample below fall on whatever lies at that place.
        ASSERT_FALSE(face.IsRectEmpty());
        // Sampled near the left edge at half height, to read the face and not the caption.
        const COLORREF inside = img.Pixel(face.left + 4, face.top + face.Height() / 2);
        EXPECT_GE(GetBValue(inside), 70) << std::hex << inside;
        // The face may be a little darker than the window but not much: 0.8 of the blue's
        // luminance is about 0.025, and black is 0.
        EXPECT_GE(Luminance(inside), Luminance(navy) * 0.8) << std::hex << inside;
    });
}

TEST_F(UserLoginWndTest, FailuresShowInTheTipAndStoreNothing) {
    TUserInfo user;
    user.vrsusername = "old";
    user.token = "old-token";
    // The old token is the witness: after every failed attempt it must still be in the file.
    Store(user);
    struct Case {
        const wchar_t* account;
        const wchar_t* password;
        SimMarketServer::LoginMode mode;
        const wchar_t* tip;
    } cases[] = {
        {L"", L"", SimMarketServer::LoginMode::Accept, L"请输入用户名！"},
        {L"13800000000", L"", SimMarketServer::LoginMode::Accept, L"请输入密码！"},
        {L"13800000000", L"wrong", SimMarketServer::LoginMode::Refuse, L"用户名或密码错误"},
        {L"13800000000", L"pw", SimMarketServer::LoginMode::WrongMsgId, L"登录失败！"},
    };
    // The two cases with an empty field run against a server that accepts, so a request sent by
    // mistake would log in and not go unnoticed. A refusal shows the server's own text, while an
    // answer of the wrong kind gives the window's general one.
    for (const Case& c : cases) {
        m_market->SetLoginMode(c.mode);
        CUserLoginWnd wnd;
        EXPECT_EQ(Run(wnd,
                      [&](CUserLoginWnd& w) {
                          Type(w.GetEdit(CUserLoginWnd::kAccount), c.account);
                          Type(w.GetEdit(CUserLoginWnd::kPassword), c.password);
                          Press(w.GetButton(CUserLoginWnd::kLogin));
                          // The tip is waited for because a refusal arrives only with the server's
                          // answer; the tips for empty fields pass through the same wait.
                          EXPECT_TRUE(tztesting::PumpUntil([&] { return w.GetTip() == c.tip; }))
                              << CString(c.tip) << " / " << w.GetTip();
                          EXPECT_TRUE(w.IsInputEnabled());
                          // Once an attempt has failed, no answer can need the password any more,
                          // so the window must have dropped it.
                          EXPECT_FALSE(w.HoldsPassword()) << "the attempt has ended";
                          if (c.mode == SimMarketServer::LoginMode::Refuse) {
                              EXPECT_TRUE(tztesting::RenderWindowToPng(
                                  &w, tztesting::GalleryDir() + "login_user_refused.png"));
                          }
                          // A failure leaves the window open for another try, so it is closed by
                          // hand, which gives IDCANCEL.
                          Press(w.GetButton(CUserLoginWnd::kClose));
                      }),
                  IDCANCEL)
            << CString(c.tip);
        EXPECT_EQ(Stored().token, "old-token");
    }
    EXPECT_TRUE(Notified().empty());
}

TEST_F(UserLoginWndTest, AnAnswerAfterTheTimeOutStillLogsIn) {
    m_market->SetLoginMode(SimMarketServer::LoginMode::Accept, 7, "", 500);
    TUserInfo user;
    user.remember = false;
    Store(user);
    CUserLoginWnd wnd;
    EXPECT_EQ(Run(wnd,
                  [&](CUserLoginWnd& w) {
                      Type(w.GetEdit(CUserLoginWnd::kAccount), L"13800000000");
                      // Blanks are a password, not an empty field: they must not bring up the tip
                      // for a missing one.
                      Type(w.GetEdit(CUserLoginWnd::kPassword), L"   ");
                      Press(w.GetButton(CUserLoginWnd::kLogin));
                      // Fires the time-out at once instead of waiting for it, while the server's
                      // answer is still to come.
                      ASSERT_TRUE(tztesting::FireTimer(w.m_hWnd, CUserLoginWnd::kLoginTimer));
                      EXPECT_EQ(w.GetTip(), CString(L"连接服务器超时！"));
                      EXPECT_TRUE(w.IsInputEnabled());
                      // A timed-out attempt differs from a failed one: a late success still has to
                      // write the record, which needs the password if it is to be remembered. It
                      // is dropped only once that answer has been handled.
                      EXPECT_TRUE(w.HoldsPassword()) << "its answer may still come";
                      tztesting::PumpUntil([&] { return !w.m_hWnd || !w.IsWindowVisible(); });
                      EXPECT_FALSE(w.HoldsPassword());
                  }),
              IDOK);
    EXPECT_EQ(Stored().vrsusername, "13800000000");
    EXPECT_EQ(Stored().vrspasswad, "") << "not remembered";
}

// The request is under way when the window closes, and the inner scope then destroys the window
// object as well. The answer must find neither a window to act on nor a way to the stored record.
TEST_F(UserLoginWndTest, AnAnswerAfterTheWindowClosedIsDropped) {
    m_market->SetLoginMode(SimMarketServer::LoginMode::Accept, 7, "", 300);
    {
        CUserLoginWnd wnd;
        EXPECT_EQ(Run(wnd,
                      [&](CUserLoginWnd& w) {
                          Type(w.GetEdit(CUserLoginWnd::kAccount), L"13800000000");
                          Type(w.GetEdit(CUserLoginWnd::kPassword), L"pw");
                          Press(w.GetButton(CUserLoginWnd::kLogin));
                          w.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
                      }),
                  IDCANCEL);
    }
    // A later login's answer comes after the first one's on the same connection.
    std::promise<void> second;
    std::future<void> answered = second.get_future();
    // A promise may be set only once, and a second set_value would throw. The flag makes repeated
    // calls of the callback harmless to it.
    auto done = std::make_shared<std::once_flag>();
    CDataCenter::getInstance()->ReqUserLogin(MakeUserLoginReq("13800000000", "pw"),
                                             [&second, done](int, const MarketAnswerPtr&) {
                                                 std::call_once(*done, [&] { second.set_value(); });
                                             });
    // Looks without blocking, so that messages keep being worked off between looks. Waiting on the
    // future itself would hold up this thread's messages.
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    // Works off what the first answer may have posted; without it the checks below could pass
    // merely because they came too early.
    tztesting::PumpUntilIdle();
    EXPECT_TRUE(Stored().token.empty()) << "the closed window stored nothing";
    EXPECT_TRUE(Notified().empty());
}

TEST_F(UserLoginWndTest, GuestLoginAndTheRememberBox) {
    TUserInfo user;
    user.vrsusername = "13800000000";
    user.vrspasswad = "kept";
    user.token = "old-token";
    user.remember = true;
    Store(user);
    CUserLoginWnd wnd;
    EXPECT_EQ(Run(wnd,
                  [&](CUserLoginWnd& w) {
                      // The stored record has remember set, so the first press clears it and the
                      // second sets it again. Each press must reach the file without a login.
                      Press(w.GetRememberBox());
                      tztesting::PumpUntilIdle();
                      EXPECT_FALSE(Stored().remember) << "stored at once";
                      Press(w.GetRememberBox());
                      tztesting::PumpUntilIdle();
                      EXPECT_TRUE(Stored().remember);
                      // The QQ place does nothing; elsewhere a press drags the window.
                      tztesting::ResetCaptionDragTarget();
                      tztesting::Click(&w, w.QqRect().CenterPoint());
                      tztesting::PumpUntilIdle();
                      EXPECT_EQ(tztesting::LastCaptionDragTarget(), nullptr);
                      // A free spot of the window, used as the counterpart: it proves that a drag
                      // would have been noticed at the QQ place.
                      tztesting::Click(&w, CPoint(20, 100));
                      tztesting::PumpUntilIdle();
                      EXPECT_EQ(tztesting::LastCaptionDragTarget(), w.m_hWnd);
                      tztesting::Click(&w, w.GuestRect().CenterPoint());
                  }),
              IDOK);
    EXPECT_EQ(wnd.GetOutcome(), CUserLoginWnd::Outcome::Guest);
    TUserInfo stored = Stored();
    EXPECT_TRUE(stored.isTourist);
    EXPECT_FALSE(stored.lastAcess.empty());
    EXPECT_EQ(stored.vrsusername, "13800000000");
    EXPECT_TRUE(stored.token.empty()) << "a guest keeps no session of the last account";
    // A guest login tells the same number of targets as an account login.
    EXPECT_EQ(Notified().size(), 3u);
}

TEST_F(UserLoginWndTest, ConnectionDownStartsNothing) {
    m_market->Stop();
    // Waits until the data centre has noticed the loss. Stopping the server alone would leave a
    // moment in which a login could still be started.
    ASSERT_TRUE(
        tztesting::PumpUntil([] { return CDataCenter::getInstance()->GetConStatus() != 0; }));
    CUserLoginWnd wnd;
    EXPECT_EQ(Run(wnd,
                  [&](CUserLoginWnd& w) {
                      Type(w.GetEdit(CUserLoginWnd::kAccount), L"13800000000");
                      Type(w.GetEdit(CUserLoginWnd::kPassword), L"pw");
                      Enter();
                      EXPECT_EQ(w.GetTip(), CString(L"行情连接失败！"));
                      EXPECT_TRUE(w.IsInputEnabled());
                      // A guest needs the connection too. The tip already showed this text, so the
                      // proof that the click did nothing lies in IDCANCEL and in the empty
                      // lastAcess below.
                      tztesting::Click(&w, w.GuestRect().CenterPoint());
                      tztesting::PumpUntilIdle();
                      EXPECT_EQ(w.GetTip(), CString(L"行情连接失败！"));
                  }),
              IDCANCEL);
    EXPECT_TRUE(Stored().lastAcess.empty()) << "no login was stored";
}

TEST_F(UserLoginWndTest, WeChatLoginThroughTheLocalService) {
    auto third = std::make_shared<SimThirdLogin>(2);
    SimKeyService service(std::make_shared<SimKeyStore>());
    service.SetThirdLogin(third);
    ASSERT_TRUE(service.Start(0));
    ThirdLogin config;
    config.requrl = "https://login.example.com";
    config.rspurl = service.ThirdLoginUrl();
    config.weixin.thridurl = "https://open.example.com/connect/qrconnect?appid=";
    config.weixin.id = "wxid";
    config.weibo.thridurl = "https://api.example.com/oauth2/authorize?client_id=";
    config.weibo.id = "wbid";
    // Declared before the window, which takes over the manager: the opener refers to this list and
    // its lock, so both must outlive the window.
    std::vector<std::string> opened;
    std::mutex openedLock;
    // The opener notes the address and reports success, so no browser starts.
    auto manager = std::make_unique<CThirdLoginManager>(config, [&](const std::string& url) {
        std::lock_guard<std::mutex> g(openedLock);
        opened.push_back(url);
        return true;
    });
    manager->SetPollInterval(10);

    CUserLoginWnd wnd;
    wnd.SetThirdLoginManager(std::move(manager));
    EXPECT_EQ(Run(wnd,
                  [&](CUserLoginWnd& w) {
                      // A login the user never completes ends at the time-out.
                      third->SetPollsBeforeLogin(1000000);
                      tztesting::Click(&w, w.WeiboRect().CenterPoint());
                      EXPECT_EQ(w.GetTip(), CString(L"微博第三方登录中......"));
                      ASSERT_TRUE(tztesting::FireTimer(w.m_hWnd, CUserLoginWnd::kThirdTimer));
                      EXPECT_EQ(w.GetTip(), CString(L"第三方登录超时！"));
                      // Lowered again before the second click, or the WeChat login would never
                      // complete either. That click also shows that a timed-out attempt does not
                      // block a new one.
                      third->SetPollsBeforeLogin(2);
                      tztesting::Click(&w, w.WeChatRect().CenterPoint());
                      EXPECT_EQ(w.GetTip(), CString(L"微信第三方登录中......"));
                      tztesting::PumpUntil([&] { return !w.m_hWnd || !w.IsWindowVisible(); });
                  }),
              IDOK);
    EXPECT_EQ(wnd.GetOutcome(), CUserLoginWnd::Outcome::External);
    TUserInfo stored = Stored();
    EXPECT_EQ(stored.id, "12345");
    EXPECT_FALSE(stored.isTourist);
    EXPECT_TRUE(stored.isBindingWx);
    ASSERT_EQ(opened.size(), 2u);
    // rfind from position 0 tests only the beginning: the configured address with the client id
    // joined on must come first, and whatever follows is left open. The order of the list is the
    // order of the clicks.
    EXPECT_EQ(opened[0].rfind("https://api.example.com/oauth2/authorize?client_id=wbid", 0), 0u);
    EXPECT_EQ(opened[1].rfind("https://open.example.com/connect/qrconnect?appid=wxid", 0), 0u);
}

TEST_F(UserLoginWndTest, SignUpFillsTheAccountAndForgotOpensThePage) {
    // The sign-up page reports the name in GBK bytes, while the box must show it as Unicode text.
    // A name in plain ASCII would not reveal a missing conversion.
    std::string reported = TzCfg::UNICODEtoGBK(L"张三");
    std::vector<std::wstring> opened;
    CUserLoginWnd wnd;
    // The runner reads the variable at each call, so clearing it between the clicks makes the
    // second visit end without a name.
    wnd.SetSignUpRunner([&](CWnd*) { return reported; });
    wnd.SetUrlOpener([&](const std::wstring& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_EQ(Run(wnd,
                  [&](CUserLoginWnd& w) {
                      tztesting::Click(&w, w.SignUpRect().CenterPoint());
                      EXPECT_EQ(w.GetEdit(CUserLoginWnd::kAccount)->GetText(), CString(L"张三"));
                      reported.clear();
                      tztesting::Click(&w, w.SignUpRect().CenterPoint());
                      EXPECT_EQ(w.GetEdit(CUserLoginWnd::kAccount)->GetText(), CString())
                          << "a page closed without a name empties the account";
                      tztesting::Click(&w, w.ForgetRect().CenterPoint());
                  }),
              IDCANCEL);
    std::string forget;
    CUrlHandle::GetUrlByType(forget, CUrlHandle::forgetPassword);
    // Sign-up goes through its own runner, so only the forgotten password click may have opened an
    // address.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], tzbase::Utf8ToWide(forget));
}

}  // namespace
