/*
 * Gives each test of the main dialog an offscreen application, a program folder of its own and
 * fake browsers in place of real ones. The screen is prepared once for the whole run; SetUp then
 * fills the folder, loads its configuration and installs the factory that records each browser as
 * it is made. Run drives one dialog inside its modal loop, and Browser and FakeOf look up what
 * that run recorded. Both lookups rest on creation order, so a change in the order in which the
 * dialog makes its browsers needs a matching change in the index table.
 */
#include "TermTestSupport.h"

#include "CStepManager.h"
#include "TermResources.h"
#include "TzCfg.h"

#include <tztesting/MessagePump.h>
#include <tztesting/ModalAnswers.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace termtest {

namespace {

// A screen large enough for the dialog at 1400 x 900 with its resize band (the offscreen
// platform's default screen is 800 x 600). Set before the application exists.
class ScreenEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/tzterm-screen-XXXXXX";
        if (!mkdtemp(tmpl)) return;
        std::string folder = tmpl;
        std::string file = folder + "/screens.json";
        std::ofstream(file) << "{\"screens\":[{\"name\":\"main\",\"x\":0,\"y\":0,\"width\":1920,"
                               "\"height\":1080,\"logicalDpi\":96,\"logicalBaseDpi\":96,"
                               "\"dpr\":1}]}";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).c_str(), 1);
        tztesting::EnsureApplication();
        // The folder can go only now: the platform plugin reads the screen file while the
        // application is being created.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// googletest takes ownership of the environment. Registering it from a static initializer puts it
// in place before the tests run.
const auto* const g_screen = ::testing::AddGlobalTestEnvironment(new ScreenEnvironment);

// Child indexes of the browsers, in creation order: the status bar's rolling news (child 3) makes
// the first, then the six browser panels.
constexpr int kBrowserIndexes[] = {3, 10, 11, 12, 13, 14, 16};

}  // namespace

void TermDlgFixture::SetUp() {
    UiTest::SetUp();
    tzterm::RegisterResources();
    dir = std::make_unique<browsertest::TempProgramDir>();
    // Copied before WriteUrlCfg, since overwriting here would otherwise replace the test's own
    // addresses with shipped ones.
    std::filesystem::copy(tztesting::ExecutableDir() + "cfg", dir->Root() + "cfg",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    dir->WriteUrlCfg({{"newslist", kSite + "/newslist"},
                      {"entrance", kSite + "/entrance"},
                      {"newsIndex", kSite + "/newsIndex"},
                      {"f10", kSite + "/f10?obj="},
                      {"feature", kSite + "/feature"},
                      {"cookieName", "cascookie"},
                      {"cookieDomain", "127.0.0.1"},
                      {"cookieUrl", kSite + "/"}});
    TzCfg cfg;
    cfg.LoadConfigFile("config.json");
    cfg.LoadLayOutFile("layout.json");
    cfg.LoadOtherFile();
    CTzCefBrowser::SetBackendFactory([this] {
        // Each fake keeps a pointer to its record, and a deque leaves its elements in place when
        // it grows at the end.
        m_records.emplace_back();
        auto fake = std::make_unique<CFakeBrowserBackend>(&m_records.back());
        // Only a borrowed pointer is kept; the returned unique_ptr hands ownership to the caller.
        m_fakes.push_back(fake.get());
        return fake;
    });
}

void TermDlgFixture::TearDown() {
    // The factory captures this fixture, so it must not outlive it.
    CTzCefBrowser::SetBackendFactory(nullptr);
    dir.reset();
    UiTest::TearDown();
}

INT_PTR TermDlgFixture::Run(const std::function<void(CTzTermDlg*)>& drive,
                            const tzterm::TermDataSources& sources) {
    m_records.clear();
    m_fakes.clear();
    AfxGetStepManager()->GoStep(STEP_CONF());  // every test starts on the same page
    tzwin::ResourceScope resources(tzterm::kModule);
    // The status bar asks the market connection's state of the data centre unless told where.
    tzterm::TermDataSources withConnection = sources;
    if (!withConnection.connection) withConnection.connection = [] { return 0; };
    CTzTermDlg dlg(nullptr, withConnection);
    if (beforeCreate) beforeCreate(&dlg);
    // Installed before DoModal, which blocks until the dialog ends.
    tztesting::DialogDriverScope driver([&](CDialog* d) {
        if (d == &dlg) {
            SetClientSize(&dlg, 1400, 900);
            tztesting::PumpUntilIdle();
            drive(&dlg);
            // drive may already have closed the dialog, leaving no window to end.
            if (dlg.m_hWnd) dlg.EndDialog(IDCANCEL);
        } else if (otherDialogs) {
            otherDialogs(d);
        } else {
            d->EndDialog(IDCANCEL);
        }
    });
    return dlg.DoModal();
}

// Index 11 is third in the table, so it gives m_records[2], provided three browsers were made.
CFakeBrowserBackend::Record& TermDlgFixture::Browser(int index) {
    for (size_t i = 0; i < std::size(kBrowserIndexes); ++i)
        if (kBrowserIndexes[i] == index && i < m_records.size()) return m_records[i];
    ADD_FAILURE() << "no browser " << index;
    static CFakeBrowserBackend::Record none;
    return none;
}

CFakeBrowserBackend* TermDlgFixture::FakeOf(int index) {
    for (size_t i = 0; i < std::size(kBrowserIndexes); ++i)
        if (kBrowserIndexes[i] == index && i < m_fakes.size()) return m_fakes[i];
    // Unlike Browser, a missing fake adds no test failure.
    return nullptr;
}

void TermDlgFixture::GoPage(int pageType, const std::function<void(STEP_CONF&)>& edit) {
    STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    step.m_PageType = pageType;
    // Runs after the page type is set, so edit can override it.
    if (edit) edit(step);
    AfxGetStepManager()->GoStep(step);
    tztesting::PumpUntilIdle();
}

CRect TermDlgFixture::Place(CTzTermDlg* dlg, int index) {
    CRect r;
    dlg->GetChild(index)->GetWindowRect(&r);
    dlg->ScreenToClient(&r);
    return r;
}

void TermDlgFixture::SetClientSize(CTzTermDlg* dlg, int width, int height) {
    CRect window, client;
    dlg->GetWindowRect(&window);
    dlg->GetClientRect(&client);
    // Adds the frame's thickness: a window 1216 wide with a client of 1200 becomes 1416 for a
    // client of 1400.
    dlg->MoveWindow(window.left, window.top, width + window.Width() - client.Width(),
                    height + window.Height() - client.Height(), TRUE);
}

}  // namespace termtest
