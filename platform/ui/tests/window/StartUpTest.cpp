// What the layer does for a program before and as it starts: the hooks that run before the
// application object exists, and the command line.
#include <tzwin/Afx.h>

#include <tztesting/UiTestApp.h>

#include <QCoreApplication>

#include <string>
#include <vector>

namespace {

// Filled by hooks added while the test program loads, as a library's static initialiser does.
std::vector<std::string> g_ran;
const bool g_added = tzwin::AddPreApplicationHook(
    [] { g_ran.push_back(QCoreApplication::instance() ? "after" : "first-before"); });
const bool g_addedSecond = tzwin::AddPreApplicationHook([] { g_ran.push_back("second"); });

class StartUpTest : public tztesting::UiTest {};

TEST_F(StartUpTest, HooksRunOnceInOrderBeforeTheApplicationAndLateOnesAreRefused) {
    EXPECT_TRUE(g_added && g_addedSecond);
    EXPECT_TRUE(tzwin::PreApplicationHooksRan());
    EXPECT_EQ(g_ran, (std::vector<std::string>{"first-before", "second"}));
    bool lateRan = false;
    EXPECT_FALSE(tzwin::AddPreApplicationHook([&] { lateRan = true; }));
    tzwin::RunPreApplicationHooks();
    EXPECT_FALSE(lateRan);
    EXPECT_EQ(g_ran.size(), 2u);
}

class ArgsApp : public CWinApp {
public:
    std::wstring seen;
    BOOL InitInstance() override {
        seen = m_lpCmdLine ? m_lpCmdLine : L"(null)";
        return FALSE;
    }
};

TEST_F(StartUpTest, TheCommandLineIsTheQuotedProgramAndItsArguments) {
    std::wstring line = GetCommandLineW();
    std::wstring args = tzwin::CommandLineArguments();
    // The program path in quotes, then the arguments the test runner gave (a filter at least).
    ASSERT_GE(line.size(), 3u);
    EXPECT_EQ(line[0], L'"');
    size_t close = line.find(L'"', 1);
    ASSERT_NE(close, std::wstring::npos);
    EXPECT_NE(line.substr(1, close - 1).find(L"platformwindow_tests"), std::wstring::npos);
    EXPECT_EQ(line.substr(close + 1), args.empty() ? L"" : L" " + args);
    EXPECT_EQ(GetCommandLineW(), GetCommandLineW());  // one text for the whole run

    ArgsApp app;
    AfxWinMain(0, nullptr);
    EXPECT_EQ(app.seen, args);
    UiTest::SetUp();
}

}  // namespace
