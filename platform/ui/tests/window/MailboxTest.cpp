// The mailbox between worker threads and a window: pushes from several threads, one wake per
// batch, a window that dies with items waiting, the latest item per key.
#include <tzwin/Afx.h>
#include <tzwin/CMailbox.h>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const UINT WM_MAIL = WM_USER + 40;
const UINT WM_MARK = WM_USER + 41;
const UINT_PTR kDrainTimer = 5;

std::atomic<int> g_liveTokens{0};
struct Token {
    explicit Token(int v) : value(v) { ++g_liveTokens; }
    ~Token() { --g_liveTokens; }
    int value;
};

struct Mail {
    int thread = 0;
    int seq = 0;
};

// A window that drains its box on WM_MAIL (or on its timer) the way the terminal's windows do.
class MailWnd : public CWnd {
public:
    std::shared_ptr<tzwin::CMailbox<Mail>> box = std::make_shared<tzwin::CMailbox<Mail>>();
    std::shared_ptr<tzwin::CMailbox<std::unique_ptr<Token>>> tokens =
        std::make_shared<tzwin::CMailbox<std::unique_ptr<Token>>>();
    std::vector<Mail> taken;
    int wakes = 0;
    WPARAM lastWParam = 0;
    LPARAM lastLParam = 0;
    bool marked = false;

    BOOL CreatePopup() {
        return CreateEx(0, nullptr, L"mail", WS_POPUP, CRect(0, 0, 40, 30), nullptr, 0);
    }

protected:
    LRESULT OnMail(WPARAM wp, LPARAM lp) {
        ++wakes;
        lastWParam = wp;
        lastLParam = lp;
        Drain();
        return 0;
    }
    LRESULT OnMark(WPARAM, LPARAM) {
        marked = true;
        return 0;
    }
    void OnTimer(UINT_PTR id) override {
        if (id == kDrainTimer) Drain();
    }
    void OnDestroy() override {
        box->Close();
        tokens->Close();
        CWnd::OnDestroy();
    }
    void Drain() {
        for (Mail& m : box->TakeAll()) taken.push_back(m);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MailWnd, CWnd)
ON_MESSAGE(WM_MAIL, &MailWnd::OnMail)
ON_MESSAGE(WM_MARK, &MailWnd::OnMark)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

class MailboxTest : public tztesting::UiTest {};

// Waits until a message posted now has run: everything posted before it has run too.
void RunPostedSoFar(MailWnd& w) {
    w.marked = false;
    ::PostMessage(w.m_hWnd, WM_MARK, 0, 0);
    ASSERT_TRUE(tztesting::PumpUntil([&] { return w.marked; }));
}

TEST_F(MailboxTest, PushesFromSeveralThreadsArriveInOrderWithOneWakePerBatch) {
    MailWnd w;
    ASSERT_TRUE(w.CreatePopup());
    w.box->Open(w.m_hWnd, WM_MAIL, 7, 9);
    const int threads = 4, perThread = 2000;
    std::weak_ptr<tzwin::CMailbox<Mail>> weak = w.box;
    std::vector<std::thread> pushers;
    std::atomic<int> batchesStarted{0};
    for (int t = 0; t < threads; ++t)
        pushers.emplace_back([weak, t, &batchesStarted] {
            for (int i = 0; i < perThread; ++i)
                if (auto box = weak.lock())
                    if (box->Push(Mail{t, i})) ++batchesStarted;
        });
    for (auto& p : pushers) p.join();
    EXPECT_TRUE(w.taken.empty());  // nothing is taken on the pushing threads
    RunPostedSoFar(w);
    // The UI thread did not run while the threads pushed: one batch, one wake.
    EXPECT_EQ(batchesStarted.load(), 1);
    EXPECT_EQ(w.wakes, 1);
    EXPECT_EQ(w.lastWParam, 7u);
    EXPECT_EQ(w.lastLParam, 9);
    ASSERT_EQ((int)w.taken.size(), threads * perThread);
    std::vector<int> next(threads, 0);
    for (const Mail& m : w.taken) ASSERT_EQ(m.seq, next[m.thread]++) << "thread " << m.thread;

    // Taking the batch arms the next wake.
    std::thread([weak] { weak.lock()->Push(Mail{0, perThread}); }).join();
    RunPostedSoFar(w);
    EXPECT_EQ(w.wakes, 2);
    EXPECT_EQ((int)w.taken.size(), threads * perThread + 1);
}

TEST_F(MailboxTest, WithoutAMessageTheWindowDrainsOnItsTimerUntilItIsNamed) {
    MailWnd w;
    ASSERT_TRUE(w.CreatePopup());
    w.SetTimer(kDrainTimer, 60000, nullptr);
    std::weak_ptr<tzwin::CMailbox<Mail>> weak = w.box;
    std::thread([weak] {
        auto box = weak.lock();
        EXPECT_TRUE(box->Push(Mail{0, 1}));  // starts a batch, though nothing is posted
        EXPECT_FALSE(box->Push(Mail{0, 2}));
    }).join();
    RunPostedSoFar(w);
    EXPECT_EQ(w.wakes, 0);
    EXPECT_TRUE(w.taken.empty());
    ASSERT_TRUE(tztesting::FireTimer(w.m_hWnd, kDrainTimer));
    ASSERT_EQ(w.taken.size(), 2u);
    EXPECT_EQ(w.taken[0].seq, 1);
    EXPECT_EQ(w.taken[1].seq, 2);
    // A null window posts nothing either.
    w.box->Open(nullptr, WM_MAIL);
    w.box->Push(Mail{0, 3});
    RunPostedSoFar(w);
    EXPECT_EQ(w.wakes, 0);
    // Naming the window while items wait wakes it for them.
    w.box->Open(w.m_hWnd, WM_MAIL);
    RunPostedSoFar(w);
    EXPECT_EQ(w.wakes, 1);
    ASSERT_EQ(w.taken.size(), 3u);
    EXPECT_EQ(w.taken[2].seq, 3);
}

TEST_F(MailboxTest, AWindowDestroyedWithItemsWaitingFreesThemAndLatePushesAreDropped) {
    ASSERT_EQ(g_liveTokens.load(), 0);
    auto* w = new MailWnd;
    ASSERT_TRUE(w->CreatePopup());
    HWND h = w->m_hWnd;
    w->tokens->Open(h, WM_MAIL);
    std::weak_ptr<tzwin::CMailbox<std::unique_ptr<Token>>> weak = w->tokens;
    std::shared_ptr<tzwin::CMailbox<std::unique_ptr<Token>>> kept = w->tokens;  // a late holder
    std::thread([weak] {
        for (int i = 0; i < 3; ++i) weak.lock()->Push(std::make_unique<Token>(i));
    }).join();
    EXPECT_EQ(g_liveTokens.load(), 3);
    // The wake is still queued when the window dies.
    w->DestroyWindow();
    delete w;
    EXPECT_EQ(g_liveTokens.load(), 0);  // dropped by the close, not left for a drain
    // A callback holding the box finds it closed; one holding it weakly finds nothing.
    std::thread([weak, kept] {
        EXPECT_FALSE(kept->Push(std::make_unique<Token>(10)));
        if (auto box = weak.lock()) box->Push(std::make_unique<Token>(11));
    }).join();
    EXPECT_EQ(g_liveTokens.load(), 0);
    tztesting::PumpUntilIdle();  // the queued wake finds no window
    EXPECT_FALSE(IsWindow(h));
    // Opened again (a window created anew), the box takes items again.
    kept->Open();
    EXPECT_TRUE(kept->Push(std::make_unique<Token>(12)));
    EXPECT_EQ(kept->TakeAll().size(), 1u);
    EXPECT_EQ(g_liveTokens.load(), 0);
}

TEST_F(MailboxTest, TheLatestPerKeyReplacesWhatWaitsAndComesOutInKeyOrder) {
    MailWnd w;
    ASSERT_TRUE(w.CreatePopup());
    auto latest = std::make_shared<tzwin::CLatestMailbox<int, std::shared_ptr<Token>>>();
    // The window counts the wakes of this box through its WM_MAIL handler.
    latest->Open(w.m_hWnd, WM_MAIL);
    const int threads = 3, perThread = 500;
    std::vector<std::thread> pushers;
    for (int t = 0; t < threads; ++t)
        pushers.emplace_back([latest, t] {
            for (int i = 0; i < perThread; ++i)
                latest->Push(t * 10, std::make_shared<Token>(i));  // one key per thread
        });
    for (auto& p : pushers) p.join();
    // Replaced answers are released at once, not kept until the merge.
    EXPECT_EQ(g_liveTokens.load(), threads);
    RunPostedSoFar(w);
    EXPECT_EQ(w.wakes, 1);
    auto merged = latest->TakeAll();
    ASSERT_EQ(merged.size(), (size_t)threads);
    int key = 0;
    for (const auto& [k, token] : merged) {
        EXPECT_EQ(k, key);
        EXPECT_EQ(token->value, perThread - 1);  // the last pushed of its thread
        key += 10;
    }
    merged.clear();
    EXPECT_EQ(g_liveTokens.load(), 0);
    // After the merge a new answer wakes again; a closed box drops it.
    EXPECT_TRUE(latest->Push(1, std::make_shared<Token>(1)));
    EXPECT_FALSE(latest->Push(1, std::make_shared<Token>(2)));
    EXPECT_EQ(latest->TakeAll().at(1)->value, 2);
    latest->Close();
    EXPECT_FALSE(latest->Push(2, std::make_shared<Token>(3)));
    EXPECT_TRUE(latest->TakeAll().empty());
    EXPECT_EQ(g_liveTokens.load(), 0);
}

}  // namespace
