// The keyboard wizard window over a main window of its own: typing opens it and narrows the
// matches, Backspace steps back and closes it at the empty text, Enter and the arrow keys run the
// chosen entry (a command or a page step), Escape, a press outside and the close button hide it,
// the "wizardWnd" command while it lives and not after, what it never captures, and its picture.
#include "CWizardShortKeyData.h"
#include "CWizardSrvContractData.h"
#include "CWizardWnd.h"
#include "WizardHost.h"

#include "CCmdCenter.h"
#include "CEditEx.h"
#include "CGridCtrlEx.h"
#include "CStepManager.h"
#include "CTZButton.h"
#include "TzCfg.h"

#include <tzbase/CodePage.h>

#include <gtest/gtest.h>

#include <memory>

#include <tztesting/Input.h>
#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tztesting/WindowImage.h>

namespace {

class FixedSource : public CWizardSource {
public:
    std::vector<WIZARD_DATA> entries;
    CWizardData Load() override {
        CWizardData d;
        for (const auto& e : entries) d.Add(e, false);
        return d;
    }
};

class TestCfg : public CWizardCfg {
public:
    std::vector<CString> GetSortRules() override { return {L"SGE", L"SHFE", L"SHORT_KEY"}; }
};

WIZARD_DATA Contract(const char* key, const wchar_t* name, const wchar_t* pinyin, bool text) {
    CWizardSrvContractData maker({}, [] {});
    std::string code = key, xchg;
    code = code.substr(0, code.rfind('.'));
    xchg = std::string(key).substr(code.size() + 1);
    WIZARD_DATA d;
    d.strCode = CString(tzbase::Utf8ToWide(code));
    d.strName = name;
    d.strPinyin = pinyin;
    d.strType = CString(tzbase::Utf8ToWide(xchg));
    d.strCmd = maker.CreateCmd(key, text);
    d.bTextCmd = text;
    return d;
}

std::wstring Codes(const CWizardData& data) {
    std::wstring out;
    for (const auto& d : data.Get()) out += std::wstring(d.strCode.GetString()) + L" ";
    return out;
}

class WizardWndTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        static bool loaded = TzCfg().LoadConfigFile("config.json") &&
                             TzCfg().LoadLayOutFile("layout.json") && TzCfg().LoadOtherFile();
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, L"main", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 1200, 720), nullptr, 0));
        ASSERT_TRUE(m_list.CreateEx(0, nullptr, L"list", WS_CHILD | WS_VISIBLE,
                                    CRect(0, 0, 600, 400), &m_host, 100));
        ASSERT_TRUE(
            m_password.Create(WS_CHILD | WS_VISIBLE, CRect(700, 10, 900, 40), &m_host, 101));
        m_password.SetExType(EDITEX_TYPE_PASSWORD);
        m_wizard = std::make_unique<CWizardWnd>(CWizardWnd::IDD, &m_host);
        ASSERT_TRUE(m_wizard->Create(CWizardWnd::IDD, &m_host));
        m_host.wizard = m_wizard.get();
        m_wizard->SetCfgObj(std::make_shared<TestCfg>());
        m_wizard->SetDataSrc(std::make_shared<CWizardShortKeyData>());
        m_contracts = std::make_shared<FixedSource>();
        m_contracts->entries = {Contract("Au(T+D).SGE", L"黄金延期", L"HJYQ", true),
                                Contract("Ag(T+D).SGE", L"白银延期", L"BYYQ", false),
                                Contract("au2406.SHFE", L"沪金2406", L"HJ2406", true),
                                Contract("Au(T+D).SHFE", L"黄金延期", L"HJYQ", true)};
        m_wizard->SetDataSrc(m_contracts);
        CCmdCenter::getInstance()->Register("tztermDlg", [this](std::string, std::string p) {
            m_cmds.push_back(p);
            return true;
        });
        m_list.SetFocus();
    }
    void TearDown() override {
        CCmdCenter::getInstance()->UnRegister("tztermDlg");
        m_host.wizard = nullptr;
        m_wizard.reset();
        m_host.DestroyWindow();
        tztesting::UiTest::TearDown();
    }
    bool Visible() { return m_wizard->IsWindowVisible() != FALSE; }
    std::wstring EditText() { return m_wizard->GetEdit()->GetText().GetString(); }
    // Types one character at a time, each after the search step of the one before.
    void Type(const wchar_t* text) {
        for (const wchar_t* c = text; *c; ++c) {
            tztesting::TypeText(CString(*c));
            tztesting::PumpUntilIdle();
        }
    }

    WizardHost m_host;
    CWnd m_list;
    CEditEx m_password;
    std::unique_ptr<CWizardWnd> m_wizard;
    std::shared_ptr<FixedSource> m_contracts;
    std::vector<std::string> m_cmds;
};

TEST_F(WizardWndTest, TypingOverTheMainWindowOpensAndNarrows) {
    EXPECT_FALSE(Visible());
    Type(L"a");
    ASSERT_TRUE(Visible());
    EXPECT_EQ(EditText(), L"a");
    // The source added last comes first; same codes ordered by their exchange's rule.
    EXPECT_EQ(Codes(m_wizard->GetResults()), L"Au(T+D) Ag(T+D) au2406 Au(T+D) ");
    EXPECT_EQ(m_wizard->GetSelectedRow(), 0);
    EXPECT_EQ(m_wizard->GetGrid()->GetRowCount(), 4);
    EXPECT_EQ(m_wizard->GetGrid()->GetItemText(0, 1), CString(L"黄金延期"));
    EXPECT_TRUE(m_wizard->GetGrid()->IsCellSelected(0, 1));

    // The rest goes to the wizard's own edit; "(" narrows like any other character.
    Type(L"u(");
    EXPECT_EQ(EditText(), L"au(");
    EXPECT_EQ(Codes(m_wizard->GetResults()), L"Au(T+D) Au(T+D) ");
    // Characters outside the box's set are not taken.
    Type(L" 金");
    EXPECT_EQ(EditText(), L"au(");

    tztesting::PressKey(VK_BACK);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(Codes(m_wizard->GetResults()), L"Au(T+D) au2406 Au(T+D) ");
    tztesting::PressKey(VK_BACK);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(Codes(m_wizard->GetResults()), L"Au(T+D) Ag(T+D) au2406 Au(T+D) ");
    tztesting::PressKey(VK_BACK);
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(m_wizard->GetResults().IsEmpty());

    // A digit opens it as well: the shortcut "06" of the short-key file, and the pinyin keys.
    m_list.SetFocus();
    Type(L"0");
    ASSERT_TRUE(Visible());
    EXPECT_EQ(Codes(m_wizard->GetResults()), L"06 F10 au2406 ");
    EXPECT_EQ(m_wizard->GetResults().Get(0).strName, CString(L"自选合约"));
    tztesting::PressKey(VK_ESCAPE);
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(Visible());
    m_list.SetFocus();
    Type(L"hj");
    EXPECT_EQ(Codes(m_wizard->GetResults()), L"Au(T+D) au2406 Au(T+D) ");
}

TEST_F(WizardWndTest, EnterRunsTheChosenEntry) {
    CStepManager* steps = AfxGetStepManager();
    struct Case {
        const wchar_t* typed;
        int downs;        // Down arrows before Enter
        const char* cmd;  // the "tztermDlg" parameters, or nullptr for a page step
        int pageType;
        const wchar_t* contract;
    };
    const Case cases[] = {
        {L"au", 0, "Obj=Au%28T%2BD%29%2ESGE&Status=Open&Wnd=klineMainWnd", 0, nullptr},
        {L"a", 1, nullptr, 3, L"Ag(T+D).SGE"},
        {L"a", 2, "Obj=au2406%2ESHFE&Status=Open&Wnd=klineMainWnd", 0, nullptr},
        {L"f3", 0, nullptr, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_cmds.clear();
        const size_t before = steps->GetStepCount();
        m_list.SetFocus();
        Type(c.typed);
        ASSERT_TRUE(Visible());
        for (int i = 0; i < c.downs; ++i) {
            tztesting::PressKey(VK_DOWN);
            tztesting::PumpUntilIdle();
        }
        EXPECT_EQ(m_wizard->GetSelectedRow(), c.downs);
        tztesting::PressKey(VK_RETURN);
        tztesting::PumpUntilIdle();
        EXPECT_FALSE(Visible());
        if (c.cmd) {
            EXPECT_EQ(m_cmds, (std::vector<std::string>{c.cmd}));
            EXPECT_EQ(steps->GetStepCount(), before);
        } else {
            EXPECT_TRUE(m_cmds.empty());
            const STEP_CONF step = steps->GetCurrentStep();
            EXPECT_EQ(step.m_PageType, c.pageType);
            if (c.contract) {
                EXPECT_EQ(step.m_strContract, CString(c.contract));
            }
            EXPECT_EQ(steps->GetStepCount(), std::min(before + 1, CStepManager::kMaxSteps));
        }
    }
    // Enter without a match runs nothing and closes.
    m_list.SetFocus();
    Type(L"zz");
    EXPECT_TRUE(m_wizard->GetResults().IsEmpty());
    tztesting::PressKey(VK_RETURN);
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(Visible());
}

TEST_F(WizardWndTest, DoubleClickChoosesAndOutsideOrCloseButtonHides) {
    Type(L"a");
    CRect cell;
    ASSERT_TRUE(m_wizard->GetGrid()->GetCellRect(2, 0, &cell));
    tztesting::DoubleClick(m_wizard->GetGrid(), cell.CenterPoint());
    tztesting::PumpUntilIdle();
    EXPECT_EQ(m_cmds, (std::vector<std::string>{"Obj=au2406%2ESHFE&Status=Open&Wnd=klineMainWnd"}));
    EXPECT_FALSE(Visible());

    m_list.SetFocus();
    Type(L"a");
    tztesting::Click(&m_list, CPoint(50, 50));  // a press in the main window
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(Visible());

    m_list.SetFocus();
    Type(L"a");
    CWnd* close = m_wizard->GetDlgItem(CWizardWnd::kCloseId);
    ASSERT_NE(close, nullptr);
    tztesting::Click(close, CPoint(10, 10));
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(Visible());
    EXPECT_EQ(EditText(), L"");
}

TEST_F(WizardWndTest, CommandWhileTheWindowLives) {
    CCmdCenter* center = CCmdCenter::getInstance();
    std::string show = "wizardWnd?Status=show";
    ASSERT_TRUE(center->SendCmdToWnd(show));
    ASSERT_TRUE(Visible());
    CRect rc, host;
    m_wizard->GetWindowRect(&rc);
    m_host.GetWindowRect(&host);
    EXPECT_EQ(
        rc, CRect(host.right - 55 - 230, host.bottom - 6 - 270, host.right - 55, host.bottom - 6));
    // Child places inside the popup.
    CRect edit;
    m_wizard->GetEdit()->GetWindowRect(&edit);
    m_wizard->ScreenToClient(&edit);
    EXPECT_EQ(edit, CRect(0, m_wizard->GetTitleHeight(), 230, m_wizard->GetTitleHeight() + 20));

    for (const char* bad : {"wizardWnd?Status=open", "wizardWnd?Mode=show"}) {
        std::string cmd = bad;
        EXPECT_FALSE(center->SendCmdToWnd(cmd)) << bad;
    }
    EXPECT_TRUE(Visible());
    std::string hide = "wizardWnd?Status=hide";
    EXPECT_TRUE(center->SendCmdToWnd(hide));
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(center->SendCmdToWnd(hide));  // while hidden: only clears

    m_wizard->SetWindowRect(100, 120, 300, 280);
    ASSERT_TRUE(center->SendCmdToWnd(show));
    m_wizard->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(100, 120, 400, 400));

    // Gone: the command reaches nobody.
    m_host.wizard = nullptr;
    m_wizard->DestroyWindow();
    tztesting::PumpUntilIdle();
    EXPECT_FALSE(center->SendCmdToWnd(show));
}

TEST_F(WizardWndTest, NeverCapturesFieldsOrOtherWindows) {
    // A password typed in the main window's own field stays there.
    m_password.SetFocus();
    Type(L"secret1");
    EXPECT_EQ(m_password.GetOriginalPsw(), CString(L"secret1"));
    // Copying there leaves the focus where it is.
    tztesting::PressKey('C', tztesting::kControl);
    tztesting::PumpUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &m_password);
    // Another top-level window of the terminal (a login dialog, say).
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                               nullptr, 0));
    CWnd otherChild;
    ASSERT_TRUE(otherChild.CreateEx(0, nullptr, L"c", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50),
                                    &other, 1));
    otherChild.SetFocus();
    Type(L"pw");
    other.DestroyWindow();
    // The next character typed over the main window opens the wizard with only itself.
    m_list.SetFocus();
    Type(L"a");
    ASSERT_TRUE(Visible());
    EXPECT_EQ(EditText(), L"a");
}

TEST_F(WizardWndTest, Picture) {
    Type(L"a");
    ASSERT_TRUE(Visible());
    EXPECT_TRUE(
        tztesting::RenderWindowToPng(m_wizard.get(), tztesting::GalleryDir() + "quote_wizard.png"));
}

TEST(WizardSources, ContractCommandsAndShortKeys) {
    CWizardSrvContractData source({}, [] {});
    EXPECT_EQ(source.CreateCmd("Au(T+D).SGE", true),
              "tztermDlg?Obj=Au%28T%2BD%29%2ESGE&Status=Open&Wnd=klineMainWnd");
    EXPECT_EQ(source.CreateCmd("Au(T+D).SGE", false),
              "{\"m_PageType\":3,\"m_strContract\":\"Au(T+D).SGE\"}");
    EXPECT_TRUE(source.Load().IsEmpty());  // until the first contracts notification

    ASSERT_TRUE(TzCfg().LoadConfigFile("config.json"));
    const CWizardData keys = CWizardShortKeyData().Load();
    ASSERT_FALSE(keys.IsEmpty());
    const WIZARD_DATA f12 = keys.Get(keys.Size() - 1);
    EXPECT_EQ(f12.strCode, CString(L"F12"));
    EXPECT_EQ(f12.strType, CString(L"SHORT_KEY"));
    EXPECT_TRUE(f12.bTextCmd);
    EXPECT_EQ(f12.strCmd, "tztermDlg?Status=Open&Wnd=tradeWnd");
}

}  // namespace
