// Sent and posted messages: direct sends, message maps, posts across threads, dead targets and
// owned payloads, blocking sends from other threads, the quit.
#include <tzwin/Afx.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const UINT WM_ECHO = WM_USER + 1;
const UINT WM_NESTED = WM_USER + 2;
const UINT WM_SEQ = WM_USER + 3;
const UINT WM_PAYLOAD = WM_USER + 4;
const UINT WM_WHO = WM_USER + 5;

std::atomic<int> g_liveTokens{0};
struct Token {
    explicit Token(int v) : value(v) { ++g_liveTokens; }
    ~Token() { --g_liveTokens; }
    int value;
};

class Probe : public CWnd {
public:
    std::vector<UINT> order;
    std::vector<int> seq;
    std::vector<bool> seqOnUi;
    int taken = -1;
    bool takePayload = true;
    UINT lastCommand = 0;
    UINT lastNotifyCode = 0;

    BOOL CreateChild(CWnd* parent = nullptr) {
        return CreateEx(0, nullptr, L"probe", parent ? WS_CHILD : WS_POPUP, CRect(0, 0, 100, 80),
                        parent, 7);
    }

protected:
    LRESULT OnEcho(WPARAM wp, LPARAM lp) { return (LRESULT)(wp * 10 + lp); }
    LRESULT OnNested(WPARAM wp, LPARAM) {
        // A handler that sends while handling a sent message.
        return wp == 0 ? 0 : 1 + SendMessage(WM_NESTED, wp - 1, 0);
    }
    LRESULT OnSeq(WPARAM wp, LPARAM) {
        seq.push_back((int)wp);
        seqOnUi.push_back(QThread::currentThread() == qApp->thread());
        return 0;
    }
    LRESULT OnPayload(WPARAM, LPARAM lp) {
        if (takePayload) {
            std::unique_ptr<Token> t = TakePayload<Token>(lp);
            taken = t->value;
        }
        return 0;
    }
    LRESULT OnWho(WPARAM, LPARAM) { return QThread::currentThread() == qApp->thread() ? 42 : -1; }
    void OnOkCommand() { lastCommand = IDOK; }
    void OnRange(UINT id) { lastCommand = id; }
    void OnSelect(NMHDR* hdr, LRESULT* result) {
        lastNotifyCode = hdr->code;
        *result = 77;
    }
    int OnCreate(LPCREATESTRUCT cs) override {
        order.push_back(WM_CREATE);
        return CWnd::OnCreate(cs);
    }
    void OnSize(UINT, int, int) override { order.push_back(WM_SIZE); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Probe, CWnd)
ON_MESSAGE(WM_ECHO, &Probe::OnEcho)
ON_MESSAGE(WM_NESTED, &Probe::OnNested)
ON_MESSAGE(WM_SEQ, &Probe::OnSeq)
ON_MESSAGE(WM_PAYLOAD, &Probe::OnPayload)
ON_MESSAGE(WM_WHO, &Probe::OnWho)
ON_COMMAND(IDOK, &Probe::OnOkCommand)
ON_CONTROL_RANGE(BN_CLICKED, 1001, 1011, &Probe::OnRange)
ON_NOTIFY(MCN_SELECT, 55, &Probe::OnSelect)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

class MessageTest : public tztesting::UiTest {};

TEST_F(MessageTest, SendRunsAtOnceAndReturnsTheHandlersResult) {
    Probe p;
    ASSERT_TRUE(p.CreateChild());
    EXPECT_EQ(p.SendMessage(WM_ECHO, 4, 2), 42);
    EXPECT_EQ(::SendMessage(p.m_hWnd, WM_NESTED, 5, 0), 5);  // re-entrant sends
    // Creation order: WM_CREATE inside Create, then the first WM_SIZE.
    ASSERT_GE(p.order.size(), 2u);
    EXPECT_EQ(p.order[0], (UINT)WM_CREATE);
    EXPECT_EQ(p.order[1], (UINT)WM_SIZE);
    // Commands and notifications through the map.
    p.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(p.lastCommand, (UINT)IDOK);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), 0);
    EXPECT_EQ(p.lastCommand, 1005u);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(1012, BN_CLICKED), 0);
    EXPECT_EQ(p.lastCommand, 1005u);  // out of the range: not handled
    NMHDR hdr{p.m_hWnd, 55, MCN_SELECT};
    EXPECT_EQ(p.SendMessage(WM_NOTIFY, 55, (LPARAM)&hdr), 77);
    EXPECT_EQ(p.lastNotifyCode, (UINT)MCN_SELECT);
    p.DestroyWindow();
    EXPECT_EQ(::SendMessage(p.m_hWnd, WM_ECHO, 1, 1), 0);  // no window: 0
}

TEST_F(MessageTest, PostsFromAnotherThreadArriveOnTheUiThreadInOrder) {
    Probe p;
    ASSERT_TRUE(p.CreateChild());
    HWND h = p.m_hWnd;
    const int n = 500;
    std::thread t([h] {
        for (int i = 0; i < n; ++i) ::PostMessage(h, WM_SEQ, (WPARAM)i, 0);
    });
    t.join();
    EXPECT_TRUE(p.seq.empty());  // queued, not run on the poster's thread
    ASSERT_TRUE(tztesting::PumpUntil([&] { return (int)p.seq.size() == n; }));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(p.seq[i], i);
        ASSERT_TRUE(p.seqOnUi[i]);
    }
}

TEST_F(MessageTest, PostToDestroyedWindowIsDroppedAndItsPayloadFreed) {
    ASSERT_EQ(g_liveTokens.load(), 0);
    auto* p = new Probe;
    ASSERT_TRUE(p->CreateChild());
    HWND h = p->m_hWnd;
    // Queued while alive, then the window dies before delivery.
    EXPECT_TRUE(PostMessageOwned(h, WM_PAYLOAD, 0, std::make_unique<Token>(1)));
    EXPECT_TRUE(::PostMessage(h, WM_SEQ, 1, 0));
    EXPECT_EQ(g_liveTokens.load(), 1);
    p->DestroyWindow();
    delete p;
    EXPECT_FALSE(IsWindow(h));
    // A post to the dead handle fails at once and frees its payload too.
    EXPECT_FALSE(PostMessageOwned(h, WM_PAYLOAD, 0, std::make_unique<Token>(2)));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(g_liveTokens.load(), 0);
}

TEST_F(MessageTest, OwnedPayloadIsTakenByTheHandlerOrFreedAfterIt) {
    Probe p;
    ASSERT_TRUE(p.CreateChild());
    PostMessageOwned(p.m_hWnd, WM_PAYLOAD, 0, std::make_unique<Token>(7));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(p.taken, 7);
    EXPECT_EQ(g_liveTokens.load(), 0);
    p.takePayload = false;  // a handler that ignores the payload does not leak it
    PostMessageOwned(p.m_hWnd, WM_PAYLOAD, 0, std::make_unique<Token>(8));
    PostMessageOwned(p.m_hWnd, WM_ECHO, 0, std::make_unique<Token>(9));
    tztesting::PumpUntilIdle();
    EXPECT_EQ(g_liveTokens.load(), 0);
    // An array payload in wParam.
    p.takePayload = true;
    std::unique_ptr<int[]> arr(new int[3]{1, 2, 3});
    EXPECT_TRUE(PostMessageOwnedW(p.m_hWnd, WM_SEQ, std::move(arr), 0));
    tztesting::PumpUntilIdle();
}

TEST_F(MessageTest, SendFromAnotherThreadWaitsForTheUiThread) {
    Probe p;
    ASSERT_TRUE(p.CreateChild());
    HWND h = p.m_hWnd;
    std::atomic<LRESULT> r1{0}, r2{0};
    std::atomic<bool> done{false};
    std::thread t([&] {
        r1 = ::SendMessage(h, WM_WHO, 0, 0);  // runs on the UI thread
        r2 = ::SendMessage(h, WM_ECHO, 3, 1);
        done = true;
    });
    ASSERT_TRUE(tztesting::PumpUntil([&] { return done.load(); }));
    t.join();
    EXPECT_EQ(r1.load(), 42);
    EXPECT_EQ(r2.load(), 31);

    // The UI thread waiting in its own loop (a wait that services sends) does not deadlock.
    std::atomic<bool> started{false};
    done = false;
    std::thread t2([&] {
        started = true;
        r1 = ::SendMessage(h, WM_ECHO, 1, 1);
        done = true;
    });
    while (!done.load()) tzwin::ServicePendingSends();
    t2.join();
    EXPECT_EQ(r1.load(), 11);

    // A target that dies before the UI thread gets to it answers 0.
    p.DestroyWindow();
    std::thread t3([&] { r1 = ::SendMessage(h, WM_ECHO, 5, 5); });
    while (r1.load() != 0) tzwin::ServicePendingSends();
    t3.join();
    EXPECT_EQ(r1.load(), 0);
}

TEST_F(MessageTest, UiThreadWaitingOnAnEventStillAnswersSends) {
    // The UI thread blocks on an event that a worker sets only after its SendMessage returned.
    Probe p;
    ASSERT_TRUE(p.CreateChild());
    HWND h = p.m_hWnd;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<LRESULT> r{0};
    std::thread t([&] {
        r = ::SendMessage(h, WM_ECHO, 2, 5);
        SetEvent(done);
    });
    EXPECT_EQ(WaitForSingleObject(done, INFINITE), (DWORD)WAIT_OBJECT_0);
    t.join();
    CloseHandle(done);
    EXPECT_EQ(r.load(), 25);
}

TEST_F(MessageTest, DynamicCreationByRuntimeClass) {
    CRuntimeClass* rc = RUNTIME_CLASS(CWnd);
    std::unique_ptr<CObject> o(rc->CreateObject());
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(RUNTIME_CLASS(CDialog)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(RUNTIME_CLASS(CWnd)->IsDerivedFrom(RUNTIME_CLASS(CDialog)));
    EXPECT_EQ(RUNTIME_CLASS(CDialog)->CreateObject(), nullptr);  // dynamic, not creatable
    EXPECT_STREQ(rc->m_lpszClassName, "CWnd");
    EXPECT_EQ(CRuntimeClass::FromName("CEdit"), RUNTIME_CLASS(CEdit));
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CWnd"));
    EXPECT_NE(dynamic_cast<CWnd*>(byName.get()), nullptr);
}

}  // namespace
