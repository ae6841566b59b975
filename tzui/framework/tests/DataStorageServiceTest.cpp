// The UI data store end to end: the real data centre and configuration client against the local
// service's market-data and configuration servers, in-process on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <tztesting/MessagePump.h>
#include <tztesting/UiTestApp.h>
#include <tzwin/UiThread.h>

#include "CDataStorage.h"
#include "CMsgDipatch.h"
#include "CTZMessageBoxAnswerer.h"
#include "CTZMessageBoxWnd.h"
#include "CZXPZ.h"
#include "NotifyRecorder.h"
#include "StoreServiceFixture.h"
#include "SimMarketModel.h"
#include "SimMarketServer.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "market/CDataCenter.h"
#include "trade/CTradeCfgApi.h"
#include "trade/SimConfigServer.h"

namespace {

class Seen : public NotifyRecorder {
    TZ_DECLARE_MSGMAP()
};
TZ_BEGIN_MSGMAP(Seen, NotifyRecorder)
TZ_ON_NOTIFY(tzui_data::notify_proc_active_contracts_update, 0, &Seen::On)
TZ_ON_NOTIFY(tzui_data::notify_proc_warning_update, 0, &Seen::On)
TZ_ON_NOTIFY(tzui_data::notify_proc_warning_result_update, 0, &Seen::On)
TZ_ON_NOTIFY(tzui_data::notify_proc_optional_contract_update, 0, &Seen::On)
TZ_ON_NOTIFY(tzui_data::notify_proc_quote_login, 0, &Seen::On)
TZ_ON_NOTIFY(tzui_data::notify_proc_push_data, 0, &Seen::On)
TZ_END_MSGMAP()

class DataStorageServiceTest : public StoreServiceFixture {
protected:
    void SetUp() override {
        StoreServiceFixture::SetUp();
        StartService("u-e2e-1", "tk-e2e");
        answerer = std::make_unique<CTZMessageBoxAnswerer>([this](CTZMessageBoxWnd& box) {
            boxes.push_back(TzCfg::UNICODEtoUTF8(box.GetText().GetString()));
            return IDOK;
        });
        seen = std::make_unique<Seen>();
    }
    void TearDown() override {
        S()->Exit();  // it may still raise a box or a notification on its way out
        answerer.reset();
        seen.reset();
        StoreServiceFixture::TearDown();
    }
    bool WaitSeen(int id, int n) {
        return tztesting::PumpUntil([&] { return seen->Count(id) >= n; }, 20000);
    }
    static CDataStorage* S() { return CDataStorage::GetInstance(); }

    std::unique_ptr<Seen> seen;
    std::unique_ptr<CTZMessageBoxAnswerer> answerer;
    std::vector<std::string> boxes;
};

TEST_F(DataStorageServiceTest, AUsersWatchListAndWarningSurviveARestartAndAPushArrives) {
    ASSERT_TRUE(S()->Init());
    ASSERT_TRUE(WaitSeen(tzui_data::notify_proc_optional_contract_update, 1));
    ASSERT_TRUE(WaitSeen(tzui_data::notify_proc_warning_update, 1));
    ASSERT_TRUE(WaitSeen(tzui_data::notify_proc_active_contracts_update, 1));
    auto active = S()->GetActiveContractCodes();
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[0], "Au(T+D).SGE");
    EXPECT_TRUE(S()->GetOptionalContracts().empty());
    EXPECT_TRUE(S()->GetWarnInfosVec().empty());

    tzui_data::OptionalContract oc;
    oc.exchangeId = "SGE";
    oc.code = "Ag(T+D)";
    oc.name = "白银延期";
    ASSERT_TRUE(S()->AddOptionalContract(oc));
    tzui_data::TWarningInfo w;
    w.ContractCode = "Au(T+D).SGE";
    w.UpPriceOn = true;
    w.UpPrice = 600;
    w.RiseRatioOn = true;
    w.RiseRatio = 2.5;
    ASSERT_TRUE(S()->WarningAdd(w));
    ASSERT_TRUE(tztesting::PumpUntil([&] { return S()->GetWarnInfosVec().size() == 1; }, 20000));
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] {
            auto list = S()->GetOptionalContracts();
            return list.size() == 1 && list[0].Key() == "Ag(T+D).SGE";
        },
        20000));
    std::string id = S()->GetWarnInfosVec()[0]->idNum;
    EXPECT_EQ(id.size(), 16u);

    // The market connection may outlive the store: the push asked for before the restart is
    // not the one the new store listens on.
    std::set<uint64_t> earlierPushes;
    for (const auto& p : m_market->PushSubscriptions()) earlierPushes.insert(p.reqId);
    // The store and the configuration client start again, against a new server over the same
    // data folder.
    S()->Exit();
    CTradeCfgApi::DestoryInstance();
    m_config.reset();
    StartConfig();
    PointConfigClient();
    // Exit dropped every record: what comes now is read from the new server.
    EXPECT_TRUE(S()->GetOptionalContracts().empty());
    EXPECT_TRUE(S()->GetWarnInfosVec().empty());
    ASSERT_TRUE(S()->Init());
    ASSERT_TRUE(tztesting::PumpUntil(
        [&] { return !S()->GetOptionalContracts().empty() && !S()->GetWarnInfosVec().empty(); },
        20000));
    auto list = S()->GetOptionalContracts();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Key(), "Ag(T+D).SGE");
    EXPECT_EQ(list[0].name, "白银延期");
    auto map = S()->GetWarnInfosMap();
    ASSERT_EQ(map.count("Au(T+D).SGE"), 1u);
    EXPECT_EQ(map["Au(T+D).SGE"]->idNum, id);
    EXPECT_TRUE(map["Au(T+D).SGE"]->UpPriceOn);
    EXPECT_EQ(map["Au(T+D).SGE"]->UpPrice, 600);
    EXPECT_EQ(map["Au(T+D).SGE"]->RiseRatio, 2.5);
    EXPECT_TRUE(map["Au(T+D).SGE"]->IsActive);

    // A pushed warning reaches the target on the UI thread.
    ASSERT_TRUE(tztesting::PumpUntil([&] {
        for (const auto& p : m_market->PushSubscriptions())
            if (!earlierPushes.count(p.reqId)) return true;
        return false;
    }));
    const std::string tip = R"js({"contractCode":"Au(T+D)","directionFlag":"1","score":"600"})js";
    m_market->SendPushData(tip);
    ASSERT_TRUE(WaitSeen(tzui_data::notify_proc_push_data, 1));
    EXPECT_EQ(S()->GetCurrWarningTipJson(), tip);
    EXPECT_TRUE(seen->allOnUi);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DataStorageServiceTest, AFavouriteRemovedFromTheWatchListStaysRemovedAfterARestart) {
    ASSERT_TRUE(S()->Init());
    ASSERT_TRUE(WaitSeen(tzui_data::notify_proc_optional_contract_update, 1));
    S()->ReqStatic();
    ASSERT_TRUE(tztesting::PumpUntil([] { return S()->GetContract("Au99.99.SGE") != nullptr; }));
    CZXPZ* zxpz = CZXPZ::getInstance();
    zxpz->SetStore(nullptr);
    // The menu item and the heart both toggle a favourite; each change is answered, then the
    // list is read back: two notices.
    auto toggle = [&](const std::string& obj) {
        const int n = seen->Count(tzui_data::notify_proc_optional_contract_update);
        return zxpz->HandleZXPZ(obj) &&
               WaitSeen(tzui_data::notify_proc_optional_contract_update, n + 2);
    };
    auto keys = [&] {
        std::vector<std::string> now;
        for (const auto& c : S()->GetOptionalContracts()) now.push_back(c.Key());
        return now;
    };
    // A code with a point of its own, then a plain one; the first is removed again.
    ASSERT_TRUE(toggle("Au99.99.SGE"));
    ASSERT_TRUE(toggle("Au(T+D).SGE"));
    ASSERT_EQ(keys(), (std::vector<std::string>{"Au99.99.SGE", "Au(T+D).SGE"}));
    ASSERT_TRUE(toggle("Au99.99.SGE"));
    EXPECT_EQ(keys(), std::vector<std::string>{"Au(T+D).SGE"});
    EXPECT_FALSE(zxpz->IsZXPZ("Au99.99.SGE"));

    // A new start reads the list from a new server over the same data folder.
    S()->Exit();
    CTradeCfgApi::DestoryInstance();
    m_config.reset();
    StartConfig();
    PointConfigClient();
    const int before = seen->Count(tzui_data::notify_proc_optional_contract_update);
    ASSERT_TRUE(S()->Init());
    ASSERT_TRUE(WaitSeen(tzui_data::notify_proc_optional_contract_update, before + 1));
    EXPECT_EQ(keys(), std::vector<std::string>{"Au(T+D).SGE"});
    EXPECT_TRUE(boxes.empty());
    zxpz->SetStore(nullptr);
}

}  // namespace
