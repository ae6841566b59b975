// The road a trader walks, on a real X server: the terminal program (of this build) on a private
// Xvfb with Qt's xcb platform and no window manager, against the local service in this process,
// driven by X input (XTest) and judged by the screen read back from the server.
//
// The steps run in their order and share one session. What is "shown" is judged from pixels: a
// chart area that changes, candles of the rise and fall colours present, a top-level window that
// appears, a grid row that fills. Every wait polls the screen against a deadline. A step that
// fails fatally stops the walk: the steps after it are skipped. Pictures of the steps:
// gallery/session_<step>.png.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XServerSession.h"
#include "msgid.pb.h"
#include "trade.pb.h"
#include "common/SimConfig.h"
#include "market/SimBalanceServer.h"
#include "market/SimIndicatorServer.h"
#include "market/SimMarketModel.h"
#include "market/SimMarketServer.h"
#include "trade/SimConfigServer.h"
#include "trade/SimCrashUploads.h"
#include "trade/SimKeyService.h"
#include "trade/SimKeyStore.h"
#include "trade/SimTradeServer.h"
#include "web/SimWebPages.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Rect = XServerSession::Rect;
using Picture = XServerSession::Picture;

// The sanitizer builds run the terminal several times slower: deadlines stretch with them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSlow = 3;
#else
constexpr int kSlow = 1;
#endif
std::chrono::milliseconds Scaled(std::chrono::milliseconds d) {
    return d * kSlow;
}

constexpr const char* kAccount = "8800000001";
constexpr const char* kPassword = "123456";
constexpr const char* kTradePassword = "123456";

// ---- pictures ----------------------------------------------------------------------------------

int Channel(uint32_t px, int shift) {
    return int((px >> shift) & 0xff);
}
bool Near(uint32_t px, int r, int g, int b, int tolerance) {
    return std::abs(Channel(px, 16) - r) <= tolerance &&
           std::abs(Channel(px, 8) - g) <= tolerance && std::abs(Channel(px, 0) - b) <= tolerance;
}
// Pixels of the rise and fall colours of the dark skin's charts (candle bodies).
int CandlePixels(const Picture& p) {
    int n = 0;
    for (uint32_t px : p.pixels)
        if (Near(px, 255, 59, 59, 40) || Near(px, 30, 204, 90, 40)) ++n;
    return n;
}
// A part of a picture, in the picture's own coordinates.
Picture Crop(const Picture& p, const Rect& part) {
    Picture out;
    out.area = {p.area.x + part.x, p.area.y + part.y, std::min(part.w, p.area.w - part.x),
                std::min(part.h, p.area.h - part.y)};
    for (int y = 0; y < out.area.h; ++y)
        for (int x = 0; x < out.area.w; ++x) out.pixels.push_back(p.At(part.x + x, part.y + y));
    return out;
}
// Fraction of pixels that differ between two pictures of the same area.
double Changed(const Picture& a, const Picture& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1.0;
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return double(n) / double(a.pixels.size());
}
// Pixels darker than the light skin's text threshold (the trade window's text, a selected row).
int DarkPixels(const Picture& p, int threshold = 110) {
    int n = 0;
    for (uint32_t px : p.pixels)
        if (std::max({Channel(px, 16), Channel(px, 8), Channel(px, 0)}) < threshold) ++n;
    return n;
}
// Pixels brighter than the dark skin's text threshold (text and lines drawn on the background).
int BrightPixels(const Picture& p, int threshold = 120) {
    int n = 0;
    for (uint32_t px : p.pixels)
        if (std::max({Channel(px, 16), Channel(px, 8), Channel(px, 0)}) >= threshold) ++n;
    return n;
}
// Pixels of pure white (the body of the terminal's boxes).
int WhitePixels(const Picture& p) {
    int n = 0;
    for (uint32_t px : p.pixels) n += (px & 0xffffff) == 0xffffff;
    return n;
}
// The longest vertical run of one colour that is not the background's, per column.
std::vector<int> VerticalRuns(const Picture& p, uint32_t background) {
    std::vector<int> runs(size_t(p.area.w), 0);
    for (int x = 0; x < p.area.w; ++x) {
        int run = 0;
        for (int y = 1; y < p.area.h; ++y) {
            const uint32_t px = p.At(x, y);
            run = (px != background && px == p.At(x, y - 1)) ? run + 1 : 0;
            runs[size_t(x)] = std::max(runs[size_t(x)], run);
        }
    }
    return runs;
}
// The columns that hold a line of at least `length` in `after` and none half as long in `before`:
// lines that were drawn (the cross-hair's), not the grid's.
std::vector<int> NewVerticalLines(const Picture& before, const Picture& after, int length) {
    const auto a = VerticalRuns(before, 0x0e1014), b = VerticalRuns(after, 0x0e1014);
    std::vector<int> columns;
    // Right of the box of the cross-hair's figures at the chart's left.
    for (size_t x = 130; x < a.size() && x < b.size(); ++x)
        if (b[x] >= length && a[x] < length / 2) columns.push_back(int(x));
    return columns;
}
bool LineNear(const std::vector<int>& columns, int x) {
    return std::any_of(columns.begin(), columns.end(), [x](int c) { return std::abs(c - x) <= 1; });
}

// ---- processes ---------------------------------------------------------------------------------

std::vector<std::string> Environment(const std::map<std::string, std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        if (!set.count(key)) env.push_back(kv);
    }
    for (const auto& [k, v] : set) env.push_back(k + "=" + v);
    return env;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& log) {
    std::vector<char*> argv, envp;
    std::vector<std::string> a = args, e = env;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawnattr_t attrs;
    posix_spawnattr_init(&attrs);
    posix_spawnattr_setflags(&attrs, POSIX_SPAWN_SETPGROUP);  // its own group, ended as one
    posix_spawnattr_setpgroup(&attrs, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, &attrs, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attrs);
    return pid;
}

std::string ReadFile(const std::string& path) {
    std::stringstream ss;
    ss << std::ifstream(path, std::ios::binary).rdbuf();
    return ss.str();
}

// ---- the session -------------------------------------------------------------------------------

// Where the main window keeps its parts, in its own coordinates (the shipped layout at its
// start-up size of 1200 x 720).
struct MainLayout {
    static constexpr int kNavX = 37, kNavWatch = 72, kNavMarket = 122;
    static constexpr int kTradeLoginX = 899, kTitleY = 24;
    static constexpr int kListX = 110, kListFirstRow = 119, kRowHeight = 30;
    static constexpr int kPeriodY = 62;
    // The period bar: 分时 两日 日K 周K 月K 季度 半年 年K.
    static constexpr int kPeriodX[] = {104, 148, 191, 235, 278, 323, 368, 412};
    static Rect ChartPane() { return {60, 82, 730, 260}; }     // with its title line
    static Rect MinutePlot() { return {143, 110, 617, 220}; }  // from the day's first minute
    static Rect RightPanel() { return {870, 40, 320, 400}; }
    static Rect List() { return {70, 100, 720, 420}; }
};
// The trade window's parts, in its own coordinates (360 high; as wide as the main window's client
// area, at most 1280: the lists' buttons and last column keep to its right edge).
struct TradeLayout {
    static constexpr int kBuyX = 195, kSellX = 272, kBoardButtonsY = 221;
    static constexpr int kPriceX = 283, kPriceY = 105;
    static constexpr int kPositionsTab = 595, kOrdersTab = 695, kDealsTab = 796, kTabsY = 55;
    static int BracketButtonX(const Rect& wnd) { return wnd.w - 51; }
    static int CloseButtonX(const Rect& wnd) { return wnd.w - 123; }
    static int LastColumnX(const Rect& wnd) { return wnd.w - 40; }
    static Rect FirstRow() { return {548, 98, 600, 20}; }     // on the light skin
    static constexpr int kTradeMenuY = 57, kFundsMenuY = 87;  // 交易, 出入金 in the left menu
    static constexpr int kMenuX = 40;
};

class Session {
public:
    XServerSession x;
    std::string root;  // the test's own folder
    std::string gallery;
    std::shared_ptr<SimMarketModel> model;
    std::unique_ptr<SimMarketServer> market;
    std::unique_ptr<SimIndicatorServer> indicators;
    SimBalanceServer balance;
    std::shared_ptr<SimKeyStore> keys = std::make_shared<SimKeyStore>();
    std::unique_ptr<SimKeyService> keyService;
    std::unique_ptr<SimTradeServer> trade;
    std::unique_ptr<SimConfigServer> tradeConfig;
    pid_t terminal = -1;
    std::string broken;  // the step that stopped the walk
    Rect tradeWnd;       // once logged in to trading

    // The orders the trade server has read so far, in order.
    std::vector<tzproto::TradeReqOrder> Orders() const {
        std::vector<tzproto::TradeReqOrder> out;
        for (const auto& seen : trade->SeenRequests()) {
            tzproto::TradeReqOrder o;
            if (seen.envelope.head().msgid() == tzproto::Msg_ReqOrder &&
                o.ParseFromString(seen.plain))
                out.push_back(o);
        }
        return out;
    }
    size_t Seen(int msgId) const {
        size_t n = 0;
        for (const auto& seen : trade->SeenRequests()) n += seen.envelope.head().msgid() == msgId;
        return n;
    }

    ~Session() {
        EndTerminal();
        if (tradeConfig) tradeConfig->Stop();
        if (trade) trade->Stop();
        if (keyService) keyService->Stop();
        balance.Stop();
        if (indicators) indicators->Stop();
        if (market) market->Stop();
        std::error_code ec;
        if (!root.empty() && !std::getenv("TZ_SESSION_KEEP")) fs::remove_all(root, ec);
    }

    std::string Log() const { return ReadFile(root + "/terminal.log"); }
    void EndTerminal() {
        if (terminal <= 0) return;
        ::kill(-terminal, SIGKILL);
        int status = 0;
        ::waitpid(terminal, &status, 0);
        terminal = -1;
    }
    bool Running() {
        if (terminal <= 0) return false;
        int status = 0;
        if (::waitpid(terminal, &status, WNOHANG) == terminal) {
            terminal = -1;
            exitStatus = status;
            return false;
        }
        return true;
    }
    int exitStatus = -1;

    void Shoot(const std::string& step) {
        x.SavePng(x.GrabScreen(), gallery + "/session_" + step + ".png");
    }

    std::vector<XServerSession::TopLevel> Windows() const { return x.TopLevels(); }
    std::set<unsigned long> WindowIds() const {
        std::set<unsigned long> ids;
        for (auto& w : Windows()) ids.insert(w.id);
        return ids;
    }
    // The main window: the largest top-level of its size (the trade window is wide and low).
    bool Main(Rect* r) const {
        int best = 0;
        for (auto& w : Windows())
            if (w.rect.w >= 1000 && w.rect.h >= 600 && w.rect.w * w.rect.h > best) {
                best = w.rect.w * w.rect.h;
                *r = w.rect;
            }
        return best > 0;
    }
    // A window that was not among `before`, the newest first.
    bool NewWindow(const std::set<unsigned long>& before, XServerSession::TopLevel* out) const {
        auto all = Windows();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (!before.count(it->id)) {
                *out = *it;
                return true;
            }
        return false;
    }
    bool WaitNewWindow(const std::set<unsigned long>& before, XServerSession::TopLevel* out,
                       std::chrono::milliseconds timeout) {
        return XServerSession::WaitFor([&] { return NewWindow(before, out); }, timeout);
    }
    // A new window of a dialog's size (not a tooltip).
    bool WaitNewDialog(const std::set<unsigned long>& before, XServerSession::TopLevel* out,
                       std::chrono::milliseconds timeout) {
        return XServerSession::WaitFor(
            [&] {
                for (auto& w : Windows())
                    if (!before.count(w.id) && w.rect.w >= 200 && w.rect.h >= 100) {
                        *out = w;
                        return true;
                    }
                return false;
            },
            timeout);
    }
    // Waits until a window that was just mapped holds the keyboard: the toolkit gives it the
    // server's focus only once the server has mapped it, and a key sent before that goes to the
    // window that had the focus (a window the dialog blocks, which drops it), as a key typed by
    // a person before the dialog is up would.
    bool WaitKeys(const XServerSession::TopLevel& w) const {
        return XServerSession::WaitFor([&] { return x.FocusTopLevel() == w.id; }, Scaled(3s));
    }
    // A window the server has just mapped shows what was under it until the terminal paints it
    // (the server keeps no picture of its own for it): waits until a box shows its own face,
    // a white body with dark text under its title, the same in two grabs; gives that picture.
    // Whether a column of a picture is one colour almost all the way down, as a window's edge is.
    static bool FramedSide(const Picture& p, int column) {
        if (p.Empty() || column < 0 || column >= p.area.w) return false;
        const uint32_t edge = p.At(column, p.area.h / 2) & 0xffffff;
        int same = 0;
        for (int y = 0; y < p.area.h; ++y) same += (p.At(column, y) & 0xffffff) == edge;
        return same * 10 >= p.area.h * 9;
    }
    bool WaitPainted(const XServerSession::TopLevel& box, Picture* face = nullptr) const {
        Picture last;
        const bool painted = XServerSession::WaitFor(
            [&] {
                const Picture now = x.Grab(box.rect);
                const Picture body = Crop(now, {0, 40, box.rect.w, std::max(1, box.rect.h - 40)});
                // Its frame too: an unpainted box still shows a dialog under it, which may be
                // white with dark text as well, but not the box's edge down both its sides.
                const bool own = WhitePixels(body) * 2 > int(body.pixels.size()) &&
                                 DarkPixels(body) > 20 && FramedSide(now, 0) &&
                                 FramedSide(now, now.area.w - 1);
                const bool same = !last.Empty() && Changed(last, now) == 0;
                last = now;
                return own && same;
            },
            Scaled(3s), 50ms);
        if (face) *face = last;
        return painted;
    }
    // Likewise a box that is gone stays on the screen until the windows under it paint there:
    // waits until hardly any of its marks (its pixels other than its white body) are left. Its
    // title band is left out: a dialog under the box may have the same band on the same rows.
    bool WaitUncovered(const Picture& face) const {
        return XServerSession::WaitFor(
            [&] {
                const Picture now = x.Grab(face.area);
                if (now.pixels.size() != face.pixels.size()) return true;
                size_t marks = 0, left = 0;
                const size_t body = size_t(std::min(40, face.area.h)) * size_t(face.area.w);
                for (size_t i = body; i < face.pixels.size(); ++i) {
                    if ((face.pixels[i] & 0xffffff) == 0xffffff) continue;
                    ++marks;
                    left += now.pixels[i] == face.pixels[i];
                }
                return left * 20 <= marks;
            },
            Scaled(3s));
    }
    // Answers a box with Enter once it has the keyboard, and waits until it is gone from the
    // screen too.
    bool CloseWithEnter(const XServerSession::TopLevel& box, const Picture& face) {
        WaitKeys(box);
        x.Key("Return");
        return XServerSession::WaitFor([&] { return Gone(box.id); }, Scaled(3s)) &&
               WaitUncovered(face);
    }
    bool Gone(unsigned long id) const {
        for (auto& w : Windows())
            if (w.id == id) return false;
        return true;
    }
    Rect In(const Rect& window, const Rect& part) const {
        return {window.x + part.x, window.y + part.y, part.w, part.h};
    }
    Picture Grab(const Rect& window, const Rect& part) const { return x.Grab(In(window, part)); }
    void ClickIn(const Rect& window, int px, int py, int button = 1) {
        x.Click(window.x + px, window.y + py, button);
    }
    bool OnScreen(const Rect& r) const {
        return r.x >= 0 && r.y >= 0 && r.x + r.w <= x.Width() && r.y + r.h <= x.Height();
    }
};

Session* g_session = nullptr;

class TermSession : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite() {
        delete g_session;
        g_session = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(g_session, nullptr);
        s = g_session;
        if (!s->broken.empty()) GTEST_SKIP() << "the walk stopped at " << s->broken;
        ASSERT_TRUE(s->Running()) << "the terminal has ended; its output:\n" << s->Log();
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (s && info) s->Shoot(info->name());
        if (HasFatalFailure() && s && s->broken.empty()) s->broken = info ? info->name() : "?";
    }
    // Types a code: its first key brings the wizard up, the rest go to the wizard once it shows
    // (a key that comes while the wizard is being made is lost, see the report of the walk).
    bool OpenWizard(const std::string& code, XServerSession::TopLevel* wizard) {
        const auto before = s->WindowIds();
        s->x.Type(code.substr(0, 1));
        if (!s->WaitNewWindow(before, wizard, Scaled(3s))) return false;
        // The rest once the wizard lists the first key's matches; then its list settles.
        Picture shown;
        XServerSession::WaitFor(
            [&] {
                const Picture now = s->x.Grab(wizard->rect);
                const bool settled = !shown.Empty() && Changed(shown, now) == 0;
                shown = now;
                return settled;
            },
            Scaled(2s), 100ms);
        s->x.Type(code.substr(1));
        const Picture first = shown;
        return XServerSession::WaitFor(
            [&] {
                const Picture now = s->x.Grab(wizard->rect);
                const bool settled = Changed(first, now) > 0 && Changed(shown, now) == 0;
                shown = now;
                return settled;
            },
            Scaled(2s), 100ms);
    }
    // Waits until the area shows the same picture twice in a row.
    void WaitSettled(const Rect& area) {
        Picture last;
        XServerSession::WaitFor(
            [&] {
                const Picture now = s->x.Grab(area);
                const bool same = !last.Empty() && Changed(last, now) == 0;
                last = now;
                return same;
            },
            Scaled(2s), 100ms);
    }
    // Clicks a box in a window and waits until it shows its focus (a part of it changes).
    bool ClickAndFocus(const Rect& window, int x, int y, const Rect& part) {
        const Picture before = s->Grab(window, part);
        s->ClickIn(window, x, y);
        return XServerSession::WaitFor(
            [&] { return Changed(before, s->Grab(window, part)) > 0.001; }, Scaled(2s));
    }
    Rect MainRect() {
        Rect r;
        EXPECT_TRUE(s->Main(&r));
        return r;
    }
    Session* s = nullptr;
};

// Free ports: each server listens on a port the system picks; the cfg copy names them.
void RewritePorts(const std::string& cfg, const std::map<std::string, std::string>& ports) {
    for (const auto& entry : fs::directory_iterator(cfg)) {
        if (entry.path().extension() != ".json") continue;
        std::string text = ReadFile(entry.path());
        for (const auto& [from, to] : ports)
            for (size_t at = text.find(from); at != std::string::npos;
                 at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
    }
}

void TermSession::SetUpTestSuite() {
    auto* s = new Session;
    g_session = s;
    char tmpl[] = "/tmp/tzsession-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    s->root = tmpl;
    s->gallery = (fs::current_path() / "gallery").string();
    fs::create_directories(s->gallery);
    const std::string prog = s->root + "/prog", home = s->root + "/home",
                      runtime = s->root + "/runtime", data = s->root + "/data";
    for (const auto& d : {prog, home, runtime, data}) fs::create_directories(d);
    ::chmod(runtime.c_str(), 0700);

    // The terminal's program folder of its own: the executable and a copy of its cfg/.
    const fs::path exe = TZ_TERM_EXE;
    std::error_code ec;
    fs::create_hard_link(exe, prog + "/tzterm", ec);
    if (ec) fs::copy_file(exe, prog + "/tzterm", fs::copy_options::overwrite_existing);
    // The shipped cfg/ (the one beside the build's executables may carry a developer's own
    // ports).
    fs::copy(TZ_SHIPPED_CFG, prog + "/cfg", fs::copy_options::recursive);

    // The local service in this process.
    SimConfig config;
    std::string error;
    ASSERT_TRUE(config.Load(prog + "/cfg", &error)) << error;
    SimMarketModel::Options options;
    options.markets = config.Markets();
    options.clock = SimMarketModel::TradingHoursClock();  // prices move at any hour
    s->model = std::make_shared<SimMarketModel>(options);
    s->market = std::make_unique<SimMarketServer>(s->model);
    ASSERT_TRUE(s->market->Start(0));
    s->market->SetPushRate(4);
    s->market->SetWarningInterval(0);  // no popups: a chart must paint without them
    s->indicators = std::make_unique<SimIndicatorServer>();
    ASSERT_TRUE(s->indicators->Start(0));
    s->keyService = std::make_unique<SimKeyService>(s->keys);
    s->keyService->SetUploads(std::make_shared<SimCrashUploads>(data + "/crashreports"));
    s->keyService->SetPages(SimWebPages::QuotingMarket(s->model));
    ASSERT_TRUE(s->keyService->Start(0));
    s->trade = std::make_unique<SimTradeServer>(s->keys, s->model);
    s->trade->AddAccount(kAccount, kTradePassword);
    ASSERT_TRUE(s->trade->Start(0));
    s->tradeConfig = std::make_unique<SimConfigServer>(s->model);
    ASSERT_TRUE(s->tradeConfig->Open(data, &error)) << error;
    ASSERT_TRUE(s->tradeConfig->SeedWatchList(
        kAccount, {"Au(T+D).SGE", "Ag(T+D).SGE", "mAu(T+D).SGE", "Au99.99.SGE", "au2606.SHFE"},
        &error))
        << error;
    ASSERT_TRUE(s->tradeConfig->Start(0));
    auto port = [](uint16_t p) { return std::to_string(p); };
    s->balance.SetAddresses({"127.0.0.1:" + port(s->market->Port()),
                             "127.0.0.1:" + port(s->trade->Port()),
                             "127.0.0.1:" + port(s->tradeConfig->Port())});
    ASSERT_TRUE(s->balance.Start(0));
    RewritePorts(prog + "/cfg", {{"17000", port(s->balance.Port())},
                                 {"17001", port(s->market->Port())},
                                 {"17002", port(s->indicators->Port())},
                                 {"17003", port(s->trade->Port())},
                                 {"17004", port(s->tradeConfig->Port())},
                                 {"17005", port(s->keyService->Port())}});

    ASSERT_TRUE(s->x.Start(1920, 1080, &error)) << error;

    // A private home and runtime folder: the terminal's single-instance lock, its user key and
    // caches never meet a developer's own terminal or another test's.
    const auto env =
        Environment({{"DISPLAY", s->x.DisplayName()},
                     {"QT_QPA_PLATFORM", "xcb"},
                     {"HOME", home},
                     {"XDG_RUNTIME_DIR", runtime},
                     {"XDG_CONFIG_HOME", home + "/.config"},
                     {"XDG_DATA_HOME", home + "/.local/share"},
                     {"XDG_CACHE_HOME", home + "/.cache"},
                     {"TZ", "Asia/Shanghai"},
                     {"ASAN_OPTIONS", [] {
                          // The web engine frees some objects through a base of
                          // another size; its pages load in the terminal.
                          const char* a = std::getenv("ASAN_OPTIONS");
                          return std::string(a ? a : "") + ":new_delete_type_mismatch=0";
                      }()}});
    const std::string log = s->root + "/terminal.log";
    // The login window comes up with the demo account filled in, as the run command leaves it.
    const pid_t remember = Spawn(
        {TZ_REMEMBER_EXE, "--cfg", prog + "/cfg", "--account", kAccount, "--password", kPassword},
        env, log);
    ASSERT_GT(remember, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(remember, &status, 0), remember);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(log);
    s->terminal = Spawn({prog + "/tzterm"}, env, log);
    ASSERT_GT(s->terminal, 0);
}

// ---- the walk ----------------------------------------------------------------------------------

TEST_F(TermSession, S01_LoginWithTheRememberedAccount) {
    XServerSession::TopLevel login;
    ASSERT_TRUE(XServerSession::WaitFor(
        [&] {
            for (auto& w : s->Windows())
                if (w.rect.w >= 300 && w.rect.w < 1000) {
                    login = w;
                    return true;
                }
            return false;
        },
        Scaled(60s), 100ms))
        << "no login window; the terminal's output:\n"
        << s->Log();
    EXPECT_TRUE(s->OnScreen(login.rect));
    // Enter logs in with what the window was filled in with (after it has its focus).
    Rect main;
    const bool in = XServerSession::WaitFor(
        [&] {
            s->x.Key("Return");
            return XServerSession::WaitFor([&] { return s->Main(&main); }, 2s, 50ms);
        },
        Scaled(40s), 0ms);
    ASSERT_TRUE(in) << "the main window did not come; output:\n" << s->Log();
    EXPECT_TRUE(s->OnScreen(main));
    EXPECT_TRUE(s->Gone(login.id));
}

TEST_F(TermSession, S02_TheWatchListShowsLivePrices) {
    const Rect main = MainRect();
    // The watch list's five contracts with their prices; the prices move with the pushes.
    const Rect list = MainLayout::List();
    ASSERT_TRUE(XServerSession::WaitFor(
        [&] {
            const Picture p = s->Grab(
                main,
                {list.x, MainLayout::kListFirstRow - 12 + 4 * MainLayout::kRowHeight, list.w, 24});
            return BrightPixels(p) > 100;
        },
        Scaled(20s)))
        << "the watch list's fifth row stays empty";
    const Picture before = s->Grab(main, list);
    EXPECT_TRUE(XServerSession::WaitFor(
        [&] { return Changed(before, s->Grab(main, list)) > 0.0005; }, Scaled(10s)))
        << "the watch list's prices do not move";
}

// Rows of the list that hold text.
int FilledRows(Session* s, const Rect& main) {
    int n = 0;
    for (int row = 0; row < 12; ++row) {
        const Picture p =
            s->Grab(main, {MainLayout::kListX - 40,
                           MainLayout::kListFirstRow - 10 + row * MainLayout::kRowHeight, 300, 20});
        if (BrightPixels(p) > 40) ++n;
    }
    return n;
}

TEST_F(TermSession, S03_MarketAndWatchListFromTheNavigationBar) {
    const Rect main = MainRect();
    const int watchRows = FilledRows(s, main);
    EXPECT_EQ(watchRows, 5);
    s->ClickIn(main, MainLayout::kNavX, MainLayout::kNavMarket);
    // The exchange's list holds more contracts than the watch list.
    const bool market =
        XServerSession::WaitFor([&] { return FilledRows(s, main) > watchRows; }, Scaled(3s));
    s->Shoot("S03_market");
    s->ClickIn(main, MainLayout::kNavX, MainLayout::kNavWatch);
    const bool back =
        XServerSession::WaitFor([&] { return FilledRows(s, main) == watchRows; }, Scaled(3s));
    EXPECT_TRUE(back) << "自选 does not bring the watch list back";
    ASSERT_TRUE(market) << "\"行情\" leaves the list as it was";
}

TEST_F(TermSession, S04_TheWizardOpensTheChart) {
    const Rect main = MainRect();
    // A click on the list gives it the keyboard; typing a code brings the wizard up.
    s->ClickIn(main, 600, MainLayout::kListFirstRow);
    XServerSession::TopLevel wizard;
    ASSERT_TRUE(OpenWizard("au", &wizard)) << "no wizard";
    EXPECT_TRUE(s->OnScreen(wizard.rect));
    const Picture list = s->Grab(main, MainLayout::List());
    s->x.Key("Return");
    // The wizard goes and the chart page replaces the list.
    ASSERT_TRUE(XServerSession::WaitFor([&] { return s->Gone(wizard.id); }, Scaled(3s)))
        << "the wizard stays";
    ASSERT_TRUE(XServerSession::WaitFor(
        [&] { return Changed(list, s->Grab(main, MainLayout::List())) > 0.05; }, Scaled(3s)))
        << "the chart page did not replace the list";
}

// Clicks a period button and waits until the chart pane shows candles and differs from `before`.
bool ShowPeriod(Session* s, const Rect& main, int index, Picture* pane, std::string* seen) {
    const Picture before = s->Grab(main, MainLayout::ChartPane());
    const auto windows = s->WindowIds();
    s->ClickIn(main, MainLayout::kPeriodX[index], MainLayout::kPeriodY);
    const bool shown = XServerSession::WaitFor(
        [&] {
            // The title names the period and its averages (periods of one or two bars may
            // look alike below it).
            *pane = s->Grab(main, MainLayout::ChartPane());
            const Rect title{0, 0, 400, 18};
            const bool retitled = Changed(Crop(before, title), Crop(*pane, title)) > 0.02;
            return CandlePixels(*pane) >= 20 && (retitled || Changed(before, *pane) > 0.01);
        },
        Scaled(1s), 10ms);
    const bool alone = s->WindowIds() == windows;
    if (!shown) *seen = "period " + std::to_string(index) + ": the chart did not change in time";
    if (!alone) *seen += " (another window appeared)";
    return shown && alone;
}

TEST_F(TermSession, S05_KLineOpensAndEveryPeriodShowsWithinASecond) {
    const Rect main = MainRect();
    Picture pane;
    std::string seen;
    // 日K first: opened and shown within a second, with the candles of many days.
    bool ok = ShowPeriod(s, main, 2, &pane, &seen);
    if (ok && CandlePixels(pane) < 300) {
        ok = false;
        seen = "the daily K-line shows few candles";
    }
    for (int index : {3, 4, 5, 6, 7, 2}) {
        if (!ok) break;
        ok = ShowPeriod(s, main, index, &pane, &seen);
    }
    ASSERT_TRUE(ok) << seen;
}

TEST_F(TermSession, S06_ZoomWithUpAndDown) {
    const Rect main = MainRect();
    bool ok = true;
    std::string seen;
    for (const char* key : {"Up", "Up", "Down"}) {
        const Picture before = s->Grab(main, MainLayout::ChartPane());
        const auto windows = s->WindowIds();
        s->x.Key(key);
        const bool shown = XServerSession::WaitFor(
            [&] { return Changed(before, s->Grab(main, MainLayout::ChartPane())) > 0.01; },
            Scaled(1s), 10ms);
        if (!shown || s->WindowIds() != windows) {
            ok = false;
            seen = std::string(key) + " did not change the chart in time";
            break;
        }
    }
    ASSERT_TRUE(ok) << seen;
}

// Left with the cross-hair off puts it on the last bar shown (at the chart's right, beside the
// price scale); a move of the mouse then takes it to the pointer, and Escape hides it.
TEST_F(TermSession, S07_CrossHair) {
    const Rect main = MainRect();
    const Rect pane = MainLayout::ChartPane();
    // The plot up to the price scale: the last bar stands at its right edge.
    const Rect plot{pane.x + 30, pane.y + 20, pane.w - 30, pane.h - 60};
    const int length = plot.h * 2 / 3;
    s->x.MoveTo(main.x + pane.x + pane.w / 2, main.y + pane.y + pane.h / 2);
    const Picture before = s->Grab(main, plot);
    s->x.Key("Left");
    std::vector<int> lines;
    XServerSession::WaitFor(
        [&] {
            lines = NewVerticalLines(before, s->Grab(main, plot), length);
            return !lines.empty();
        },
        Scaled(1s), 10ms);
    std::string seen;
    if (lines.empty())
        seen = "Left shows no cross-hair line";
    else if (lines.back() < plot.w * 3 / 4)
        seen = "Left puts the cross-hair at x " + std::to_string(lines.back()) +
               ", not on the last bar";
    const int keyed = lines.empty() ? -1 : lines.back();
    // The pointer moved inside the chart: the line follows it.
    const int pointer = plot.w / 3;
    if (seen.empty()) {
        s->x.MoveTo(main.x + plot.x + pointer, main.y + plot.y + plot.h / 3);
        const bool followed = XServerSession::WaitFor(
            [&] {
                lines = NewVerticalLines(before, s->Grab(main, plot), length);
                return LineNear(lines, pointer) && !LineNear(lines, keyed);
            },
            Scaled(1s), 10ms);
        if (!followed) seen = "the cross-hair does not follow the mouse";
    }
    s->x.Key("Escape");
    const bool hidden = XServerSession::WaitFor(
        [&] { return NewVerticalLines(before, s->Grab(main, plot), length).empty(); }, Scaled(1s),
        10ms);
    if (seen.empty() && !hidden) seen = "Escape leaves the cross-hair";
    ASSERT_TRUE(seen.empty()) << seen;
}

TEST_F(TermSession, S08_MinuteChart) {
    const Rect main = MainRect();
    const Picture before = s->Grab(main, MainLayout::ChartPane());
    s->ClickIn(main, MainLayout::kPeriodX[0], MainLayout::kPeriodY);
    // The minute line: drawn pixels inside the plot, not only the grid, and no candle of the
    // K-line left. Right after a session opens the line is a few minutes long, at the plot's
    // left edge.
    Picture plot;
    const bool shown = XServerSession::WaitFor(
        [&] {
            plot = s->Grab(main, MainLayout::MinutePlot());
            return Changed(before, s->Grab(main, MainLayout::ChartPane())) > 0.01 &&
                   BrightPixels(plot, 150) > 50 && CandlePixels(plot) < 20;
        },
        Scaled(1s), 10ms);
    ASSERT_TRUE(shown) << "the minute chart shows no line";
}

TEST_F(TermSession, S09_MinutesOfAServerThatStartedMidSession) {
    const Rect main = MainRect();
    // A server that kept the minutes from 13:09 on, some inside the midday break, with their own
    // times: another contract's minute chart must still draw its line.
    s->model->SetMinuteWindow(13 * 60 + 9, 60);
    s->ClickIn(main, 600, 200);
    XServerSession::TopLevel wizard;
    bool ok = OpenWizard("ag", &wizard);
    const Picture name = s->Grab(main, {870, 40, 320, 30});
    s->x.Key("Return");
    // The right panel names the new contract; then its minute line.
    ok = ok && XServerSession::WaitFor([&] { return s->Gone(wizard.id); }, Scaled(3s)) &&
         XServerSession::WaitFor(
             [&] {
                 return Changed(name, s->Grab(main, {870, 40, 320, 30})) > 0.01;
             },
             Scaled(3s));
    // The line lies where 13:30 - 14:08 are on the time axis, and the night and the morning
    // stay empty (a chart still showing the whole day of the contract before fails both). The
    // areas reach the plot's top and bottom edges: a line that hardly moves lies on one of them.
    const Rect night{160, 100, 430, 240}, afternoon{690, 100, 90, 240};
    // Held over five frames in a row (a page being rebuilt shows anything for a moment).
    int held = 0;
    ok = ok && XServerSession::WaitFor(
                   [&] {
                       const bool now = BrightPixels(s->Grab(main, night), 150) < 30 &&
                                        BrightPixels(s->Grab(main, afternoon), 150) > 30;
                       held = now ? held + 1 : 0;
                       return held >= 5;
                   },
                   Scaled(4s), 100ms);
    s->model->SetMinuteWindow(0, 0);
    ASSERT_TRUE(ok) << "the minute chart of a mid-session answer shows no line";
}

TEST_F(TermSession, S10_PricesWithDynaPushesAlone) {
    const Rect main = MainRect();
    s->market->SetDynaOnlyPushes(true);
    // The right panel's quote keeps moving when the server pushes quotes alone.
    const Rect quote = MainLayout::RightPanel();
    const Picture before = s->Grab(main, quote);
    const bool moves = XServerSession::WaitFor(
        [&] { return Changed(before, s->Grab(main, quote)) > 0.001; }, Scaled(10s));
    s->market->SetDynaOnlyPushes(false);
    EXPECT_TRUE(moves) << "the quote panel stands still with Dyna pushes alone";
}

TEST_F(TermSession, S11_MultiPeriodPageFromTheMinuteChart) {
    const Rect main = MainRect();
    const Picture before = s->Grab(main, {60, 40, 900, 600});
    const auto windows = s->WindowIds();
    s->ClickIn(main, 400, 200, 3);
    XServerSession::TopLevel menu;
    ASSERT_TRUE(s->WaitNewWindow(windows, &menu, Scaled(2s))) << "no menu";
    // From the end of the menu: 上一个合约, 下一个合约, K线图, 成交明细, F10, 多周期同列.
    for (int i = 0; i < 6; ++i) s->x.Key("Up");
    s->x.Key("Return");
    const bool shown = XServerSession::WaitFor(
        [&] {
            return Changed(before, s->Grab(main, {60, 40, 900, 600})) > 0.2;
        },
        Scaled(3s));
    ASSERT_TRUE(shown) << "多周期同列 opened nothing";
}

TEST_F(TermSession, S12_TradeLogin) {
    const Rect main = MainRect();
    const auto windows = s->WindowIds();
    s->ClickIn(main, MainLayout::kTradeLoginX, MainLayout::kTitleY);
    XServerSession::TopLevel login;
    ASSERT_TRUE(s->WaitNewDialog(windows, &login, Scaled(5s))) << "no trade login window";
    EXPECT_NE(login.name.find("交易"), std::string::npos) << login.name;
    EXPECT_TRUE(s->OnScreen(login.rect));
    // Keys go to the field once it shows its focus (until the window is up they reach the
    // main window).
    WaitSettled(login.rect);
    ASSERT_TRUE(ClickAndFocus(login.rect, 220, 86, {140, 60, 200, 50})) << "the account box";
    s->x.Key("End");
    for (int i = 0; i < 16; ++i) s->x.Key("BackSpace");
    s->x.Type(kAccount);
    WaitSettled(login.rect);
    ASSERT_TRUE(ClickAndFocus(login.rect, 235, 140, {140, 115, 200, 50})) << "the password box";
    s->x.Type(kTradePassword);
    WaitSettled(login.rect);
    s->Shoot("S12_filled");
    s->x.Key("Return");
    XServerSession::TopLevel tradeWnd;
    ASSERT_TRUE(XServerSession::WaitFor(
        [&] {
            for (auto& w : s->Windows())
                if (!windows.count(w.id) && w.id != login.id && w.rect.w >= 1000) {
                    tradeWnd = w;
                    return true;
                }
            return false;
        },
        Scaled(15s)))
        << "no trade window after the login";
    EXPECT_TRUE(s->Gone(login.id));
    EXPECT_TRUE(s->OnScreen(tradeWnd.rect));
    s->tradeWnd = tradeWnd.rect;
}

// Clicks a board button, answers its confirmation with 确定 and waits for the order to reach the
// trade server and for the box with the outcome (closed with Enter once its picture is kept under
// `outcome`); the order as it was read.
void PlaceFromBoard(Session* s, int buttonX, tzproto::TradeReqOrder* order,
                    const std::string& outcome) {
    const auto windows = s->WindowIds();
    const size_t orders = s->Orders().size();
    // A button the board enables once the lists' answers are in may ignore a first click.
    XServerSession::TopLevel confirm;
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
        s->ClickIn(s->tradeWnd, buttonX, TradeLayout::kBoardButtonsY);
        asked = s->WaitNewDialog(windows, &confirm, Scaled(2s));
    }
    ASSERT_TRUE(asked) << "no confirmation";
    EXPECT_TRUE(s->OnScreen(confirm.rect));
    Picture face;
    EXPECT_TRUE(s->WaitPainted(confirm, &face)) << "the confirmation does not paint";
    s->Shoot(outcome + "_confirmation");
    // 确定, left of 取消 at the foot of the box.
    s->ClickIn(confirm.rect, confirm.rect.w * 3 / 5, confirm.rect.h - 35);
    ASSERT_TRUE(XServerSession::WaitFor([&] { return s->Gone(confirm.id); }, Scaled(3s)))
        << "the confirmation stays";
    ASSERT_TRUE(XServerSession::WaitFor([&] { return s->Orders().size() > orders; }, Scaled(5s)))
        << "no order reached the server";
    *order = s->Orders().back();
    XServerSession::TopLevel box;
    auto others = windows;
    others.insert(confirm.id);
    ASSERT_TRUE(s->WaitNewDialog(others, &box, Scaled(5s))) << "no outcome shown";
    EXPECT_TRUE(s->OnScreen(box.rect));
    EXPECT_TRUE(s->WaitPainted(box, &face)) << "the outcome box does not paint";
    s->Shoot(outcome);
    EXPECT_TRUE(s->CloseWithEnter(box, face)) << "the outcome box takes no Enter";
}

TEST_F(TermSession, S13_OrderAtTheMarket) {
    ASSERT_GT(s->tradeWnd.w, 0);
    tzproto::TradeReqOrder order;
    PlaceFromBoard(s, TradeLayout::kBuyX, &order, "S13_outcome");
    if (HasFatalFailure()) return;
    EXPECT_EQ(order.order().prodcode(), "Au(T+D)");
    EXPECT_EQ(order.order().bs(), "b");
    EXPECT_EQ(order.order().offsetflag(), "0");
    EXPECT_EQ(order.order().entramount(), 1);
    // The order is priced at the opposite price the terminal last showed; the market may have
    // moved away before it arrived (the terminal is slow under the sanitizers), and the order
    // then waits in the book. The market comes back to it: the server fills at the order's
    // price, and the lists show the fill once they ask again (a click on a tab, as a trader
    // would).
    const double price = order.order().entrprice();
    const std::shared_ptr<SimMarketModel> model = s->model;
    s->trade->SetPrices([price, model](const std::string& code) {
        return code == "Au(T+D)" ? price : model->LastPrice(code + ".SGE");
    });
    s->ClickIn(s->tradeWnd, TradeLayout::kOrdersTab, TradeLayout::kTabsY);
    s->ClickIn(s->tradeWnd, TradeLayout::kPositionsTab, TradeLayout::kTabsY);
    const bool row = XServerSession::WaitFor(
        [&] { return DarkPixels(s->Grab(s->tradeWnd, TradeLayout::FirstRow())) > 60; }, Scaled(5s));
    s->trade->SetPrices(nullptr);
    ASSERT_TRUE(row) << "no position row";
}

// The dialog opened from the toolbar button's press (a modal loop entered during the press) opens
// inside the screen and answers Escape.
TEST_F(TermSession, S14_BracketFromTheToolbar) {
    const auto windows = s->WindowIds();
    s->ClickIn(s->tradeWnd, TradeLayout::kPositionsTab, TradeLayout::kTabsY);
    // The button acts on the selected position: its row first.
    const bool row = XServerSession::WaitFor(
        [&] { return DarkPixels(s->Grab(s->tradeWnd, TradeLayout::FirstRow())) > 60; }, Scaled(5s));
    ASSERT_TRUE(row) << "no position row to select";
    s->ClickIn(s->tradeWnd, 700, TradeLayout::FirstRow().y + 12);
    s->ClickIn(s->tradeWnd, TradeLayout::BracketButtonX(s->tradeWnd), TradeLayout::kTabsY);
    XServerSession::TopLevel dialog;
    ASSERT_TRUE(s->WaitNewDialog(windows, &dialog, Scaled(3s))) << "no bracket dialog";
    EXPECT_TRUE(s->OnScreen(dialog.rect)) << dialog.rect.y;
    EXPECT_TRUE(s->WaitKeys(dialog)) << "the bracket dialog does not get the keyboard";
    s->x.Key("Escape");
    EXPECT_TRUE(XServerSession::WaitFor([&] { return s->Gone(dialog.id); }, Scaled(3s)))
        << "the bracket dialog takes no Escape";
}

// The bracket editor of the position's row (the icon in its 止损盈 cell): one bracket of the
// position's lot, its stop under and its take above the market, saved on the configuration
// server.
TEST_F(TermSession, S15_BracketFromThePositionRow) {
    const auto windows = s->WindowIds();
    s->ClickIn(s->tradeWnd, TradeLayout::LastColumnX(s->tradeWnd), TradeLayout::FirstRow().y + 12);
    XServerSession::TopLevel dialog;
    ASSERT_TRUE(s->WaitNewDialog(windows, &dialog, Scaled(3s))) << "no bracket dialog";
    EXPECT_TRUE(s->OnScreen(dialog.rect)) << dialog.rect.y;
    ASSERT_TRUE(s->WaitKeys(dialog)) << "the bracket dialog does not get the keyboard";
    WaitSettled(dialog.rect);
    // 新增 adds a row of fields (lots, stop, take) under the header.
    const Rect rows{20, 155, 460, 40};
    ASSERT_TRUE(ClickAndFocus(dialog.rect, 379, 112, rows)) << "新增 adds no row";
    WaitSettled(dialog.rect);
    const double last = s->model->LastPrice("Au(T+D).SGE");
    char stop[32], take[32];
    std::snprintf(stop, sizeof stop, "%.2f", last - 5);
    std::snprintf(take, sizeof take, "%.2f", last + 5);
    const struct {
        int x;
        const char* text;
    } fields[] = {{217, "1"}, {295, stop}, {373, take}};
    for (const auto& f : fields) {
        const Rect box{f.x - 38, 160, 76, 26};
        ASSERT_TRUE(ClickAndFocus(dialog.rect, f.x, 173, box)) << "the field at " << f.x;
        s->x.Key("End");
        for (int i = 0; i < 12; ++i) s->x.Key("BackSpace");
        s->x.Type(f.text);
        WaitSettled(s->In(dialog.rect, box));
    }
    s->Shoot("S15_filled");
    // 确定: the editor saves, then says so in a box of its own.
    auto others = s->WindowIds();
    s->ClickIn(dialog.rect, 374, 441);
    XServerSession::TopLevel box;
    const bool told = s->WaitNewDialog(others, &box, Scaled(5s));
    Picture face;
    if (told) {
        EXPECT_TRUE(s->WaitPainted(box, &face)) << "the box does not paint";
    }
    s->Shoot("S15_saved");
    if (told) {
        EXPECT_TRUE(s->CloseWithEnter(box, face));
    }
    EXPECT_TRUE(told) << "确定 shows nothing";
    EXPECT_TRUE(XServerSession::WaitFor([&] { return s->Gone(dialog.id); }, Scaled(3s)))
        << "the editor stays after its save";
    // The configuration server keeps the bracket: its stop and its take.
    SimConfigStore stored;
    std::string error;
    ASSERT_TRUE(stored.Open(s->root + "/data", &error)) << error;
    std::set<double> prices;
    if (stored.Has(kAccount))
        for (const auto& b : stored.User(kAccount).bracketOrders.bracketsget())
            prices.insert(b.oneventprice());
    EXPECT_EQ(prices, (std::set<double>{std::atof(stop), std::atof(take)}))
        << "the server holds " << prices.size() << " bracket prices";
}

TEST_F(TermSession, S16_LimitOrderAndItsCancel) {
    ASSERT_GT(s->tradeWnd.w, 0);
    // A buy two yuan under the market: it waits in the book.
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", s->model->LastPrice("Au(T+D).SGE") - 2.0);
    // The keys go to the price box once it shows its focus (before, they reach the window that
    // had it, and the board keeps its opposite price); then the box shows what was typed.
    const Rect priceBox{TradeLayout::kPriceX - 60, TradeLayout::kPriceY - 12, 120, 24};
    ASSERT_TRUE(ClickAndFocus(s->tradeWnd, TradeLayout::kPriceX, TradeLayout::kPriceY, priceBox))
        << "the price box";
    s->x.Key("End");
    for (int i = 0; i < 12; ++i) s->x.Key("BackSpace");
    const Picture emptied = s->Grab(s->tradeWnd, priceBox);
    s->x.Type(price);
    ASSERT_TRUE(XServerSession::WaitFor(
        [&] { return Changed(emptied, s->Grab(s->tradeWnd, priceBox)) > 0.01; }, Scaled(2s)))
        << "the price typed does not show";
    WaitSettled(s->In(s->tradeWnd, priceBox));
    tzproto::TradeReqOrder order;
    PlaceFromBoard(s, TradeLayout::kBuyX, &order, "S16_outcome");
    if (HasFatalFailure()) return;
    char sent[32];
    std::snprintf(sent, sizeof sent, "%.2f", order.order().entrprice());
    EXPECT_EQ(std::string(sent), price) << "the order sent is not the price typed";
    s->ClickIn(s->tradeWnd, TradeLayout::kOrdersTab, TradeLayout::kTabsY);
    EXPECT_TRUE(XServerSession::WaitFor(
        [&] { return DarkPixels(s->Grab(s->tradeWnd, TradeLayout::FirstRow())) > 60; }, Scaled(5s)))
        << "no order row";
    // 撤单 on the selected row asks first; its prompt comes from the button's press.
    const size_t cancels = s->Seen(tzproto::Msg_ReqCancelOrder);
    const auto windows = s->WindowIds();
    // The day's orders in the order they were placed: the limit order is the last of them
    // (the first is the market order, filled).
    const int limitRow = int(s->Orders().size());
    s->ClickIn(s->tradeWnd, 700, TradeLayout::FirstRow().y + 12 + (limitRow - 1) * 28);
    // 撤单 stands where the positions tab has 平仓.
    s->ClickIn(s->tradeWnd, TradeLayout::CloseButtonX(s->tradeWnd), TradeLayout::kTabsY);
    XServerSession::TopLevel prompt;
    ASSERT_TRUE(s->WaitNewDialog(windows, &prompt, Scaled(3s))) << "no cancel prompt";
    Picture face;
    EXPECT_TRUE(s->WaitPainted(prompt, &face)) << "the cancel prompt does not paint";
    s->WaitKeys(prompt);
    s->x.Key("Return");
    ASSERT_TRUE(XServerSession::WaitFor(
        [&] { return s->Seen(tzproto::Msg_ReqCancelOrder) > cancels; }, Scaled(5s)))
        << "no cancel reached the server";
    // Its outcome in a box of its own, closed before the next step (a box left open blocks the
    // trade window and would be taken for the next step's confirmation).
    auto asked = windows;
    asked.insert(prompt.id);
    XServerSession::TopLevel outcome;
    ASSERT_TRUE(s->WaitNewDialog(asked, &outcome, Scaled(5s))) << "no outcome of the cancel";
    EXPECT_TRUE(s->WaitPainted(outcome, &face)) << "the cancel's outcome box does not paint";
    s->Shoot("S16_cancelled");
    EXPECT_TRUE(s->CloseWithEnter(outcome, face)) << "the cancel's outcome box takes no Enter";
    // The cancel names the limit order (numbered by the day in the order placed).
    tzproto::TradeReqCancelOrder cancel;
    for (const auto& seen : s->trade->SeenRequests())
        if (seen.envelope.head().msgid() == tzproto::Msg_ReqCancelOrder)
            cancel.ParseFromString(seen.plain);
    const std::string no = cancel.cancelorder().orderno();
    EXPECT_EQ(no.size() > 6 ? std::atoi(no.substr(no.size() - 6).c_str()) : 0, limitRow) << no;
}

TEST_F(TermSession, S17_CloseThePosition) {
    ASSERT_GT(s->tradeWnd.w, 0);
    s->ClickIn(s->tradeWnd, TradeLayout::kPositionsTab, TradeLayout::kTabsY);
    const bool row = XServerSession::WaitFor(
        [&] { return DarkPixels(s->Grab(s->tradeWnd, TradeLayout::FirstRow())) > 60; },
        Scaled(10s));
    ASSERT_TRUE(row) << "no position row to close";
    tzproto::TradeReqOrder order;
    PlaceFromBoard(s, 345, &order, "S17_outcome");  // 对手价平仓
    if (HasFatalFailure()) return;
    EXPECT_EQ(order.order().offsetflag(), "1");
    EXPECT_EQ(order.order().bs(), "s");
    EXPECT_EQ(order.order().entramount(), 1);
    // The close is priced at the bid the terminal last showed and may wait in the book like the
    // order of S13: the market comes back to it, and the position leaves the list once the lists
    // ask again.
    const double price = order.order().entrprice();
    const std::shared_ptr<SimMarketModel> model = s->model;
    s->trade->SetPrices([price, model](const std::string& code) {
        return code == "Au(T+D)" ? price : model->LastPrice(code + ".SGE");
    });
    int dark = 0;
    const bool closed = XServerSession::WaitFor(
        [&] {
            s->ClickIn(s->tradeWnd, TradeLayout::kOrdersTab, TradeLayout::kTabsY);
            s->ClickIn(s->tradeWnd, TradeLayout::kPositionsTab, TradeLayout::kTabsY);
            return XServerSession::WaitFor(
                [&] {
                    dark = DarkPixels(s->Grab(s->tradeWnd, TradeLayout::FirstRow()));
                    return dark < 10;
                },
                Scaled(1s));
        },
        Scaled(10s), 10ms);
    s->trade->SetPrices(nullptr);
    EXPECT_TRUE(closed) << "the position row stays (" << dark << " dark pixels)";
}

TEST_F(TermSession, S18_Funds) {
    ASSERT_GT(s->tradeWnd.w, 0);
    const Rect page{130, 30, 1140, 320};
    const Picture before = s->Grab(s->tradeWnd, page);
    s->ClickIn(s->tradeWnd, TradeLayout::kMenuX, TradeLayout::kFundsMenuY);
    EXPECT_TRUE(XServerSession::WaitFor(
        [&] { return Changed(before, s->Grab(s->tradeWnd, page)) > 0.2; }, Scaled(3s)))
        << "出入金 shows nothing new";
}

TEST_F(TermSession, S19_RefusalShowsTheServersText) {
    ASSERT_GT(s->tradeWnd.w, 0);
    // The server refuses the next requests with a code and its text in the answer's head (the
    // lists asked for meanwhile too: the last trade step).
    // Back to the board (交易 in the left menu).
    const Rect page{130, 30, 1140, 320};
    const Picture funds = s->Grab(s->tradeWnd, page);
    s->ClickIn(s->tradeWnd, TradeLayout::kMenuX, TradeLayout::kTradeMenuY);
    ASSERT_TRUE(XServerSession::WaitFor(
        [&] { return Changed(funds, s->Grab(s->tradeWnd, page)) > 0.2; }, Scaled(3s)))
        << "交易 does not bring the board back";
    s->trade->Faults().Set(SimFaults::Mode::Refuse);
    const auto windows = s->WindowIds();
    s->ClickIn(s->tradeWnd, TradeLayout::kSellX, TradeLayout::kBoardButtonsY);
    XServerSession::TopLevel confirm, box;
    const bool confirmed = s->WaitNewDialog(windows, &confirm, Scaled(3s));
    if (confirmed) {
        WaitSettled(confirm.rect);
        s->ClickIn(confirm.rect, confirm.rect.w * 3 / 5, confirm.rect.h - 35);
        if (!XServerSession::WaitFor([&] { return s->Gone(confirm.id); }, Scaled(2s)))
            s->x.Key("Return");
    }
    auto others = windows;
    others.insert(confirm.id);
    const bool shown = confirmed && s->WaitNewDialog(others, &box, Scaled(5s));
    s->trade->Faults().Set(SimFaults::Mode::None);
    Picture face;
    if (shown) {
        EXPECT_TRUE(s->WaitPainted(box, &face)) << "the refusal does not paint";
    }
    s->Shoot("S19_refusal");
    if (shown) {
        EXPECT_TRUE(s->OnScreen(box.rect));
        EXPECT_TRUE(s->CloseWithEnter(box, face));
    }
    ASSERT_TRUE(confirmed) << "no confirmation";
    ASSERT_TRUE(shown) << "no box with the refusal";
}

TEST_F(TermSession, S20_Exit) {
    const Rect main = MainRect();
    // Boxes a failed step left open go first.
    for (auto& w : s->Windows())
        if (w.rect.w < 1000 && w.rect.w >= 200 && w.rect.h >= 100 && w.rect.h < 600) {
            s->x.Key("Escape");
            XServerSession::WaitFor([&] { return s->Gone(w.id); }, Scaled(2s));
        }
    const auto windows = s->WindowIds();
    s->ClickIn(main, main.w - 16, MainLayout::kTitleY);  // the close button
    // The terminal may ask first.
    XServerSession::WaitFor(
        [&] {
            XServerSession::TopLevel ask;
            if (s->NewWindow(windows, &ask)) s->x.Key("Return");
            return !s->Running();
        },
        Scaled(20s), 200ms);
    ASSERT_FALSE(s->Running()) << "the terminal did not end";
    // The exit is clean: status 0, and no sanitizer report (a leak, say) in the output.
    const std::string log = s->Log();
    bool clean = WIFEXITED(s->exitStatus) && WEXITSTATUS(s->exitStatus) == 0;
    for (const char* report : {"ERROR: LeakSanitizer", "ERROR: AddressSanitizer", "runtime error:"})
        clean = clean && log.find(report) == std::string::npos;
    EXPECT_TRUE(clean) << "exit status " << s->exitStatus << "; output:\n" << log;
}

}  // namespace
