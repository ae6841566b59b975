// The timer base and the HTTP helper (against the local service's key service on loopback).
#include <gtest/gtest.h>

#include <atomic>

#include <tzbase/Threads.h>

#include "CHttpClient.h"
#include "CTimerEx.h"
#include "trade/SimKeyService.h"
#include "trade/SimKeyStore.h"

namespace {

class Ticker : public CTimerEx {
public:
    // The timer is stopped here and not left to the base class, whose destructor runs after the
    // counters are gone and OnTimer no longer reaches this class.
    ~Ticker() override { KillTimerEx(); }
    // Atomic, so the test can read them even if OnTimer runs on another thread.
    std::atomic<int> ticks{0};
    std::atomic<UINT> lastId{0};
    void OnTimer(UINT timerId, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) override {
        lastId = timerId;
        ++ticks;
    }
};

TEST(TimerExTest, TheTimerCallsTheObjectUntilKilled) {
    // In manual mode a timer runs only through FireTimer, so the test never waits for the 1000 ms.
    // The switch is global and is turned back at the end.
    tzbase::SetTimersManual(true);
    UINT id;
    {
        Ticker t;
        ASSERT_TRUE(t.StartTimerEx(1000));
        id = t.GetTimerId();
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(tzbase::FireTimer(id));
        ASSERT_TRUE(tzbase::FireTimer(id));
        EXPECT_EQ(t.ticks.load(), 2);
        EXPECT_EQ(t.lastId.load(), id);
        ASSERT_TRUE(t.StartTimerEx(500));  // a restart replaces the timer
        // The old id is dead after the restart, so the new one is fetched for the check after the
        // scope.
        EXPECT_FALSE(tzbase::FireTimer(id));
        id = t.GetTimerId();
    }
    EXPECT_FALSE(tzbase::FireTimer(id)) << "gone with its object";
    tzbase::SetTimersManual(false);
}

TEST(HttpClientTest, PostReadsTheWholeReplyAndRefusesOtherSchemes) {
    auto keys = std::make_shared<SimKeyStore>();
    SimKeyService service(keys);
    // Port 0 lets the system choose a free port, which Port() then reports for the address.
    ASSERT_TRUE(service.Start(0));
    CHttpClient http;
    CString reply;
    std::wstring url = L"http://127.0.0.1:" + std::to_wstring(service.Port()) + L"/key";
    EXPECT_EQ(http.HttpPost(url.c_str(), L"token=tk-1", reply), 0);
    EXPECT_NE(std::wstring(reply.GetString()).find(L"\"code\""), std::wstring::npos)
        << std::wstring(reply.GetString()).size();
    EXPECT_GE(service.Requests(), 1u);

    struct Row {
        const wchar_t* url;
    } rows[] = {{L"ftp://127.0.0.1/key"}, {L"file:///etc/passwd"}, {L"not an address"}};
    for (const Row& r : rows) {
        CString out;
        // Zero means success, so each unsupported or malformed address has to give some other
        // value.
        EXPECT_NE(http.ExecuteRequest(L"GET", r.url, L"", out), 0);
    }
    // The address that worked above is tried again with the service stopped, so the failure comes
    // from the connection and not from the URL.
    service.Stop();
    CString none;
    EXPECT_NE(http.ExecuteRequest(L"GET", url.c_str(), L"", none), 0) << "nobody listens";
}

}  // namespace
