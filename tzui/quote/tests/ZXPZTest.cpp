// The favourites: guest defaults, the store's list after its notifications, toggling, callbacks.
#include "CZXPZ.h"
#include "FakeZXPZStore.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> kDefaults = {"Au(T+D).SGE", "Ag(T+D).SGE", "mAu(T+D).SGE",
                                            "XAU.GOLD",    "XAG.GOLD",    "USD.FOREX"};

class ZXPZTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_store = std::make_shared<FakeStore>();
        z()->SetStore(m_store);
    }
    void TearDown() override {
        for (int id : m_ids) z()->Cancel(id);
        z()->SetStore(std::make_shared<FakeStore>());
    }
    static CZXPZ* z() { return CZXPZ::getInstance(); }
    // Raises a notification the way the dispatcher delivers it, through the class's table.
    static bool Notify(int id) {
        const auto* entry = CTzCmdTarget::FindEntry(z()->TzGetMessageMap(), id);
        return entry && entry->pfn(z(), id);
    }
    std::vector<std::string> List() {
        std::vector<std::string> out{"stale"};
        const int n = z()->GetZXPZs(out);
        EXPECT_EQ(n, static_cast<int>(out.size()));
        return out;
    }

    std::shared_ptr<FakeStore> m_store;
    std::vector<int> m_ids;
};

TEST_F(ZXPZTest, FollowsTheStoresNotificationsAndRunsTheCallbacks) {
    EXPECT_EQ(List(), kDefaults);
    EXPECT_TRUE(z()->IsZXPZ("au(t+d).sge"));
    std::vector<std::pair<UINT, LPARAM>> calls;
    for (int i = 0; i < 2; ++i)
        m_ids.push_back(z()->Register([&](UINT id, LPARAM l) { calls.emplace_back(id, l); }));
    EXPECT_EQ(m_ids, (std::vector<int>{0, 1}));

    m_store->optional = {{"SGE", "Au99.99", "", 0}, {"GOLD", "XAU", "", 1}};
    struct Step {
        int notification;
        std::vector<std::string> want;
    };
    const std::vector<Step> steps = {
        {tzui_data::notify_proc_quote_login, {"Au99.99.SGE", "XAU.GOLD"}},
        {tzui_data::notify_proc_quote_logout, kDefaults},
        {tzui_data::notify_proc_optional_contract_update, {"Au99.99.SGE", "XAU.GOLD"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.notification);
        calls.clear();
        EXPECT_TRUE(Notify(s.notification));
        EXPECT_EQ(List(), s.want);
        EXPECT_EQ(calls, (std::vector<std::pair<UINT, LPARAM>>{{0, 0}, {1, 0}}));
    }
    EXPECT_FALSE(z()->IsZXPZ("Au(T+D).SGE"));

    m_store->optional.clear();
    Notify(tzui_data::notify_proc_optional_contract_update);
    EXPECT_TRUE(List().empty());

    // A cancelled id is free again only once no registered id would meet it.
    z()->Cancel(0);
    m_ids.erase(m_ids.begin());
    const int again = z()->Register([](UINT, LPARAM) {});
    m_ids.push_back(again);
    EXPECT_NE(again, 1);
}

// A store whose favourites came in before it was set (their notice already gone): the list takes
// them at once, not at the next change.
TEST_F(ZXPZTest, AStoreSetAfterItsFavouritesArrivedGivesThemAtOnce) {
    auto loggedIn = std::make_shared<FakeStore>();
    loggedIn->guest = false;
    loggedIn->optional = {{"SGE", "Au99.99", "", 0}, {"SGE", "Ag(T+D)", "", 1}};
    z()->SetStore(loggedIn);
    EXPECT_EQ(List(), (std::vector<std::string>{"Au99.99.SGE", "Ag(T+D).SGE"}));
    z()->SetStore(m_store);  // a guest again: the defaults
    EXPECT_EQ(List(), kDefaults);
}

TEST_F(ZXPZTest, TogglingGoesThroughTheStore) {
    // A guest is asked to log in; nothing changes.
    EXPECT_TRUE(z()->HandleZXPZ("Au(T+D).SGE"));
    EXPECT_EQ(m_store->prompts, 1);
    EXPECT_TRUE(m_store->added.empty());

    m_store->guest = false;
    m_store->optional = {{"GOLD", "XAU", "", 0}};
    EXPECT_FALSE(z()->HandleZXPZ("Zn.SHFE"));
    EXPECT_TRUE(z()->HandleZXPZ("Au(T+D).SGE"));
    ASSERT_EQ(m_store->added.size(), 1u);
    EXPECT_EQ(m_store->added[0].exchangeId, "SGE");
    EXPECT_EQ(m_store->added[0].code, "Au(T+D)");
    EXPECT_EQ(m_store->added[0].name, "name of Au(T+D).SGE");
    EXPECT_EQ(m_store->added[0].sortIndex, 1);

    m_store->optional.push_back(m_store->added[0]);
    EXPECT_TRUE(z()->HandleZXPZ("Au(T+D).SGE"));
    EXPECT_EQ(m_store->deleted, (std::vector<std::string>{"Au(T+D).SGE"}));
    EXPECT_EQ(m_store->added.size(), 1u);
}

TEST(ZXPZXchg, ExchangeIsTheTextAfterTheLastDot) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Au(T+D).SGE", "SGE"}, {"USD", ""}, {"a.b.GOLD", "GOLD"}, {"", ""}};
    for (const auto& [id, want] : cases) EXPECT_EQ(CZXPZ::GetXchgID(id), want) << id;
}

}  // namespace
