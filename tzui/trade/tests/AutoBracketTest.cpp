// The automatic bracket settings: merge, changed records, and the kept state after a save.
#include <gtest/gtest.h>

#include "CAutoBracketModel.h"
#include "TradeSettings.h"
#include "FakeConfigSource.h"
#include "TradeFakes.h"

using namespace tradetest;

namespace {

tzproto::TradeRspActiveContractCodeGet Active(
    std::initializer_list<std::pair<const char*, bool>> codes) {
    tzproto::TradeRspActiveContractCodeGet rsp;
    rsp.mutable_head()->set_huserid("u");
    rsp.mutable_head()->set_hrspcode(tzproto::SUCCESS);
    rsp.mutable_head()->set_hrspmsg("");
    for (const auto& [code, active] : codes) {
        auto* r = rsp.add_activecontractcodeget();
        r->set_contractcode(code);
        r->set_contractmechanismcode(std::string("M-") + code);
        r->set_contractmechanismname("");
        r->set_isactive(active);
        r->set_orderby(0), r->set_countlimit(0), r->set_goodsinstockordelay("");
        r->set_minprice(0), r->set_securitydepositproportion(0), r->set_transactionfare(0);
    }
    return rsp;
}

// A row gives the contract, its switch, the earning distance and then the deficit one. item() and
// Edit() take the stop first, so a swapped pair still compiles and shows up only as exchanged
// ticks.
tzproto::TradeRspBracketsGet Kept(
    std::initializer_list<std::tuple<const char*, bool, int, int>> rows,
    tzproto::HRspCodeEnum code = tzproto::SUCCESS) {
    tzproto::TradeRspBracketsGet rsp;
    rsp.mutable_head()->set_huserid("u");
    rsp.mutable_head()->set_hrspcode(code);
    rsp.mutable_head()->set_hrspmsg("");
    for (const auto& [c, on, earn, deficit] : rows) {
        auto* r = rsp.add_bracketsget();
        r->set_contractcode(c);
        r->set_isshow(on);
        r->set_earnminprice(earn);
        r->set_deficitminprice(deficit);
        r->set_lastupdatetime("0");
        r->set_contractmechanismcode(std::string("M-") + c);
    }
    return rsp;
}

tzproto::TradeRspBracketsSet Saved(tzproto::HRspCodeEnum code) {
    tzproto::TradeRspBracketsSet rsp;
    rsp.mutable_head()->set_huserid("u");
    rsp.mutable_head()->set_hrspcode(code);
    rsp.mutable_head()->set_hrspmsg("保存成功");
    return rsp;
}

}  // namespace

TEST(AutoBrackets, MergeKeepsActiveContractsInOrder) {
    auto item = [](const char* code, bool on, int stop, int take) {
        AutoBracketItem i;
        i.contractCode = code, i.isShow = on, i.stopTicks = stop, i.takeTicks = take;
        return i;
    };
    // The first list decides which contracts come out and in what order; the second lends its
    // values by contract code. Au(T+D) stands last there yet comes first with stop 2, Pt9995 is
    // dropped for not being active, and mAu(T+D), without a kept record, stays off.
    const auto merged = CAutoBracketModel::Merge(
        {item("Au(T+D)", false, 0, 0), item("Ag(T+D)", false, 0, 0), item("mAu(T+D)", false, 0, 0)},
        {item("Ag(T+D)", true, 5, 9), item("Pt9995", true, 1, 1), item("Au(T+D)", false, 2, 3)});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].contractCode, "Au(T+D)");
    EXPECT_EQ(merged[0].stopTicks, 2);
    EXPECT_TRUE(merged[1].isShow);
    EXPECT_EQ(merged[1].takeTicks, 9);
    EXPECT_FALSE(merged[2].isShow);
    // Three contracts fill one row and a fourth opens the second.
    EXPECT_EQ(CAutoBracketModel::RowCount(4), 2);
    EXPECT_EQ(CAutoBracketModel::ScrollHeight(14, 4), 14 + 10 + 60);
    EXPECT_EQ(CAutoBracketModel::RowCount(3), 1);
}

// RefreshView() asks for the active contracts and the kept brackets; their merge shows once the
// queued answers are drained. Save() sends the items that differ from the last state known to be
// saved and returns false when none does.
TEST(AutoBrackets, SavingSendsChangedItemsAndKeepsWhatWasSaved) {
    FakeConfigSource cfg;
    UiQueue ui;
    std::vector<std::wstring> notices;
    int saved = 0;
    CAutoBracketModel::Hooks hooks;
    hooks.notice = [&](const std::wstring& t) { notices.push_back(t); };
    hooks.saved = [&] { ++saved; };
    CAutoBracketModel model(cfg, ui.Poster(), hooks);
    model.RefreshView();
    cfg.DeliverLast("ActiveContractCodeGet",
                    Answer(224, Active({{"Au(T+D)", true}, {"Ag(T+D)", true}, {"X", false}})));
    cfg.DeliverLast("BracketsGet", Answer(220, Kept({{"Ag(T+D)", true, 9, 5}})));
    ui.Drain();
    // X is inactive and gets no item; Au(T+D) has no kept record but is listed all the same, as
    // item 0.
    ASSERT_EQ(model.Items().size(), 2u);
    // "止损" is the deficit distance, "止盈" the earning one.
    EXPECT_EQ(model.Items()[1].stopTicks, 5);
    EXPECT_EQ(model.Items()[1].takeTicks, 9);

    // Unchanged: nothing sent. Numbers changed on a switched-on contract: sent.
    EXPECT_FALSE(model.Save());
    model.Edit(1, true, 6, 9);
    model.Edit(0, true, 30, 50);
    ASSERT_TRUE(model.Save());
    auto sent = cfg.Last("BracketsSet").autoBrackets;
    // Both items differ: Ag(T+D) by its stop, 5 to 6, and Au(T+D) by being switched on. They go in
    // item order, though Ag(T+D) was edited first.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].ContractCode, "Au(T+D)");
    EXPECT_DOUBLE_EQ(sent[0].DeficitMinPrice, 30);
    EXPECT_DOUBLE_EQ(sent[0].EarnMinPrice, 50);
    EXPECT_TRUE(sent[0].isShow);
    // No kept record came for Au(T+D), so this code is the one from the active contracts' answer.
    EXPECT_EQ(sent[0].ContractMechanismCode, "M-Au(T+D)");
    EXPECT_DOUBLE_EQ(sent[1].DeficitMinPrice, 6);
    cfg.DeliverLast("BracketsSet", Answer(222, Saved(tzproto::SUCCESS)));
    ui.Drain();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(notices.back(), L"保存成功");

    // After the save, switching off is a change against what was saved.
    EXPECT_FALSE(model.Save());
    // The numbers are those just saved, so the switch alone makes the change; Ag(T+D), saved with
    // the last request, is not sent again.
    model.Edit(0, false, 30, 50);
    ASSERT_TRUE(model.Save());
    sent = cfg.Last("BracketsSet").autoBrackets;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].isShow);
    // A refused save keeps the earlier state: the same change is sent again.
    cfg.DeliverLast("BracketsSet", Answer(222, Saved(tzproto::FAILURE)));
    ui.Drain();
    EXPECT_EQ(saved, 1);
    // Had the refused save been taken as the new state, nothing would differ here and Save() would
    // return false.
    EXPECT_TRUE(model.Save());

    // A FAILURE settings answer leaves the kept settings as they were.
    model.RefreshView();
    cfg.DeliverLast("ActiveContractCodeGet", Answer(224, Active({{"Au(T+D)", true}})));
    cfg.DeliverLast("BracketsGet", Answer(220, Kept({}, tzproto::FAILURE)));
    ui.Drain();
    ASSERT_EQ(model.Items().size(), 1u);
    // These are the values of the accepted save. The refused switch-off is gone after the refresh,
    // and the failed answer, which has no rows, did not clear them.
    EXPECT_TRUE(model.Items()[0].isShow);
    EXPECT_EQ(model.Items()[0].stopTicks, 30);
}

TEST(TradeSettingsPage, OkSendsTheBoxesAndKeepsTheAutomaticBrackets) {
    ASSERT_EQ(TradeSettingOptions().size(), 5u);
    EXPECT_EQ(std::wstring(TradeSettingOptions()[1].text), L"下单确认");
    FakeConfigSource cfg;
    // The sent text has one digit per box in order, then a sixth for the automatic brackets: 1, 0,
    // 1, 1, 1 and true give "101111".
    for (bool autoBrackets : {true, false}) {
        SaveTradeSettings(cfg, {true, false, true, true, true}, autoBrackets, [](auto) {});
        EXPECT_EQ(cfg.Last("BaseConfigSet").text, autoBrackets ? "101111" : "101110");
    }
    TDealInfo before;
    before.StopLoss = true;
    // StopLoss has no box here and is carried over from before, so the caller must pass the
    // settings in force, not an empty record.
    const TDealInfo after = ApplyTradeSettings({false, false, true, false, true}, before);
    EXPECT_FALSE(after.IsOrder);
    EXPECT_TRUE(after.QukUnWind);
    EXPECT_TRUE(after.AllCancelOrder);
    EXPECT_TRUE(after.StopLoss);
}
