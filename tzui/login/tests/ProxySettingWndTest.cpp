// The proxy settings popup over a config.json in a folder of the test's own.
#include "CProxySettingWnd.h"
#include "PopupTestFolder.h"

#include <CTZMessageBoxAnswerer.h>
#include <TzCfg.h>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the proxy settings dialog modally in a temporary base directory and compares what the
// configuration holds afterwards. Each Run builds a fresh dialog and hands it to a function that
// presses and types like a user, then returns the code DoModal ended with. What the second dialog
// shows therefore cannot come from the first object. Stored reads the result back through TzCfg
// and not from the dialog.
class ProxySettingWndTest : public PopupTestFolder {
protected:
    // The reset comes first: the base class then gives back the former base directory and deletes
    // the folder, so a later reset would run against the former directory.
    void TearDown() override {
        TzCfg().SetProxyInfo(TProxyInfo());
        PopupTestFolder::TearDown();
    }
    // Calls drive from within DoModal. The driver is also entered for a message box that opens on
    // top, which the cast sorts out. The drive function has to end the dialog, since DoModal
    // returns only then.
    int Run(const std::function<void(CProxySettingWnd&)>& drive) {
        CProxySettingWnd dlg(0, nullptr);
        dlg.SetTitleText(L"代理设置");  // as its callers do
        tztesting::DialogDriverScope driver([&](CDialog* d) {
            auto* p = dynamic_cast<CProxySettingWnd*>(d);
            if (!p) return;  // the message box: its answerer answers it
            tztesting::PumpUntilIdle();
            drive(*p);
            tztesting::PumpUntilIdle();
        });
        return static_cast<int>(dlg.DoModal());
    }
    static void Press(CWnd* w) {
        tztesting::Click(w, {5, 5});
        tztesting::PumpUntilIdle();
    }
    // Text is typed and not set, so that the edit's input checker sees each character. The edit is
    // emptied first, as typing would add to what it holds.
    static void Type(CEditEx* e, const CString& text) {
        e->SetInputString(L"");
        e->SetFocus();
        tztesting::TypeText(text);
        tztesting::PumpUntilIdle();
    }
    static TProxyInfo Stored() {
        TProxyInfo info;
        TzCfg().GetProxyInfo(info);
        return info;
    }
};

TEST_F(ProxySettingWndTest, OkStoresWhatWasEnteredAndTheNextWindowShowsIt) {
    EXPECT_EQ(
        Run([&](CProxySettingWnd& d) {
            // The folder is new, so this is the state without stored settings: proxy off, its
            // edits disabled, a default address filled in.
            EXPECT_EQ(d.GetCheck(CProxySettingWnd::kUseProxy)->GetValue(), 0);
            EXPECT_FALSE(d.GetEdit(CProxySettingWnd::kAddress)->IsWindowEnabled());
            EXPECT_EQ(d.GetEdit(CProxySettingWnd::kAddress)->GetText(), CString(L"127.0.0.1"));
            Press(d.GetCheck(CProxySettingWnd::kUseProxy));
            EXPECT_TRUE(d.GetEdit(CProxySettingWnd::kAddress)->IsWindowEnabled());
            // The protocol boxes are addressed by offset from kHttp, and the offset is the
            // protocol number: kHttp + 3 gives protocol 3.
            Press(d.GetCheck(CProxySettingWnd::kHttp + 3));
            Press(d.GetCheck(CProxySettingWnd::kHttp + 3));  // a checked box stays checked
            EXPECT_EQ(d.GetCheck(CProxySettingWnd::kHttp + 3)->GetValue(), 1);
            EXPECT_EQ(d.GetCheck(CProxySettingWnd::kHttp)->GetValue(), 0);
            EXPECT_EQ(d.GetProtocol(), 3);
            Type(d.GetEdit(CProxySettingWnd::kAddress), L"10.a0.0.8");
            Type(d.GetEdit(CProxySettingWnd::kPort), L"1080");
            Type(d.GetEdit(CProxySettingWnd::kUser), L"bob");
            Type(d.GetEdit(CProxySettingWnd::kPassword), L"pw123");
            CString shown;
            d.GetEdit(CProxySettingWnd::kPassword)->GetWindowText(shown);
            EXPECT_EQ(shown.Find(L"pw"), -1) << "the password is not shown";
            EXPECT_TRUE(
                tztesting::RenderWindowToPng(&d, tztesting::GalleryDir() + "login_proxy.png"));
            Press(d.GetButton(CProxySettingWnd::kOk));
        }),
        IDOK);
    TProxyInfo info = Stored();
    EXPECT_TRUE(info.bproxy);
    EXPECT_EQ(info.protocol, 3);
    EXPECT_EQ(info.ip, "10.0.0.8");
    EXPECT_EQ(info.port, 1080);
    EXPECT_EQ(info.testuser, "bob");
    EXPECT_EQ(info.testpwd, "pw123");

    // Shown again, with the user and password edits empty; switching the proxy off is stored.
    EXPECT_EQ(Run([&](CProxySettingWnd& d) {
                  EXPECT_EQ(d.GetCheck(CProxySettingWnd::kUseProxy)->GetValue(), 1);
                  EXPECT_EQ(d.GetCheck(CProxySettingWnd::kHttp + 3)->GetValue(), 1);
                  EXPECT_EQ(d.GetEdit(CProxySettingWnd::kPort)->GetText(), CString(L"1080"));
                  EXPECT_EQ(d.GetEdit(CProxySettingWnd::kUser)->GetText(), CString());
                  // This box toggles, unlike the protocol boxes above, which stay checked when
                  // pressed again.
                  Press(d.GetCheck(CProxySettingWnd::kUseProxy));
                  EXPECT_FALSE(d.GetEdit(CProxySettingWnd::kPort)->IsWindowEnabled());
                  Press(d.GetButton(CProxySettingWnd::kOk));
              }),
              IDOK);
    EXPECT_FALSE(Stored().bproxy);
}

TEST_F(ProxySettingWndTest, CancelAndABadPortStoreNothing) {
    // ReadFile gives an empty text when there is no file yet, so a cancel that wrote a new one
    // would be noticed too.
    const std::string before = ReadFile(Root() + "cfg/config.json");
    EXPECT_EQ(Run([&](CProxySettingWnd& d) {
                  Press(d.GetCheck(CProxySettingWnd::kUseProxy));
                  // A valid port, so Cancel alone is the reason that nothing is stored.
                  Type(d.GetEdit(CProxySettingWnd::kPort), L"8080");
                  Press(d.GetButton(CProxySettingWnd::kCancel));
              }),
              IDCANCEL);
    EXPECT_EQ(ReadFile(Root() + "cfg/config.json"), before);

    // Has to exist before the run: the box opens during the OK click, and this is what answers it.
    CTZMessageBoxAnswerer answers({IDOK});
    EXPECT_EQ(Run([&](CProxySettingWnd& d) {
                  Press(d.GetCheck(CProxySettingWnd::kUseProxy));
                  // Above 65535, the highest port.
                  Type(d.GetEdit(CProxySettingWnd::kPort), L"70000");
                  Press(d.GetButton(CProxySettingWnd::kOk));
                  EXPECT_EQ(answers.Boxes().size(), 1u) << "the bad port is told";
                  EXPECT_TRUE(d.IsWindowVisible()) << "and the window stays";
                  // The refused OK leaves the dialog open, so the test has to close it; the title
                  // bar's button ends it with IDCANCEL, as Cancel does.
                  Press(d.GetTitleBar()->GetCloseButton());
              }),
              IDCANCEL);
    // Both runs had switched the proxy on in the window, so a store in either would show here.
    EXPECT_FALSE(Stored().bproxy);
}

}  // namespace
