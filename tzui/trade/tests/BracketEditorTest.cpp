// The bracket editor's records, checks and save against a fake configuration client whose
// answers come from another thread.
#include <gtest/gtest.h>

#include "CBracketEditorLogic.h"
#include "FakeConfigSource.h"
#include "TradeFakes.h"

using namespace tradetest;

namespace {

// Two stored brackets of a long position, each a pair under one idNum: flag 1 is the take-profit
// half at the higher price, flag 2 the stop-loss half at the lower one. The test deletes gone1 and
// leaves keep1 as it is.
std::map<std::string, std::vector<TStopOrderInfo>> Stored() {
    auto half = [](const char* id, int flag, double price) {
        TStopOrderInfo s;
        s.ContractCode = "Au(T+D)", s.idNum = id, s.bracketFlagSetEnum = flag;
        s.OnEventPrice = price, s.CountNumber = 2, s.BracketSetEnum = 2, s.OrderPrice = 3;
        s.LastUpdateTime = "2016-1-28  8:0:0\r\n";
        return s;
    };
    return {{"keep1", {half("keep1", 1, 320), half("keep1", 2, 290)}},
            {"gone1", {half("gone1", 1, 330), half("gone1", 2, 280)}}};
}

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TradeSession::SetLogin("1000000001", "tok");
        CBracketEditorLogic::Hooks hooks;
        hooks.notice = [this](const std::wstring& t) { notices.push_back(t); };
        hooks.close = [this] { ++closed; };
        editor = std::make_unique<CBracketEditorLogic>(cfg, prompt, ui.Poster(), hooks);
    }
    void TearDown() override {
        // The hooks write to notices and closed, which are declared after editor and so would be
        // destroyed before it; ending the editor here keeps them alive for as long as it can call
        // back.
        editor.reset();
        TradeSession::Clear();
    }
    FakeConfigSource cfg;
    FakePrompt prompt;
    UiQueue ui;
    std::unique_ptr<CBracketEditorLogic> editor;
    std::vector<std::wstring> notices;
    int closed = 0;
};

}  // namespace

// A row ends as two records, and its past picks the action: a new row sends 1, a deleted stored
// row 3, and a stored row that remains 4, even when it was not edited.
TEST_F(EditorFixture, RowsBecomeNewUpdateAndCancelPairs) {
    editor->SetOrderData("Au(T+D)", L"多", 5, Stored(), 2, 300);
    ASSERT_EQ(editor->Rows().size(), 2u);
    // The map sorts its keys, so gone1 is row 0, before keep1.
    EXPECT_EQ(editor->Rows()[0].key, "gone1");
    EXPECT_EQ(editor->Rows()[1].take, L"320.00");
    EXPECT_EQ(editor->StopTicks(), L"3");
    EXPECT_EQ(editor->InfoLine(), L"Au(T+D), 多单，可设置5手");
    editor->DeleteRow(0);
    const int added = editor->AddRow();
    EXPECT_EQ(editor->Rows()[added].key.size(), 16u);
    editor->EditRow(added, L"1", L"295.5", L"310");

    std::vector<BracketRecord> out;
    ASSERT_TRUE(editor->BuildOrderRequests(out, nullptr));
    // Three pairs: the deleted row still counts, because its stored records have to be cancelled.
    ASSERT_EQ(out.size(), 6u);
    struct Expect {
        const char* id;
        int action;
        int flag;
        double price;
        int lots;
    };
    const std::string fresh = editor->Rows()[added].key;
    std::map<std::string, std::vector<Expect>> expected = {
        {"gone1", {{"gone1", 3, 1, 330, 2}, {"gone1", 3, 2, 280, 2}}},
        {"keep1", {{"keep1", 4, 1, 320, 2}, {"keep1", 4, 2, 290, 2}}},
        {fresh, {{"", 1, 1, 310, 1}, {"", 1, 2, 295.5, 1}}}};
    // Pairs are looked up by idnum, so their order among each other is free, but the two halves of
    // a pair must lie side by side.
    for (size_t i = 0; i < out.size(); i += 2) {
        const auto& e = expected.at(out[i].idnum());
        for (int h = 0; h < 2; ++h) {
            const BracketRecord& r = out[i + h];
            EXPECT_EQ(r.bracketactionsetenum(), e[h].action) << r.idnum();
            EXPECT_EQ(r.bracketflagsetenum(), e[h].flag) << r.idnum();  // take-profit first
            EXPECT_DOUBLE_EQ(r.oneventprice(), e[h].price) << r.idnum();
            EXPECT_EQ(r.countnumber(), e[h].lots) << r.idnum();
            EXPECT_EQ(r.bracketsetenum(), tzproto::S);
            EXPECT_EQ(r.contractcode(), "Au(T+D)");
        }
    }
}

TEST_F(EditorFixture, RowsThatAreNoBracketAreRefused) {
    struct Case {
        const wchar_t* direction;
        const wchar_t *lots, *stop, *take;
        bool valid;
    } cases[] = {
        {L"多", L"", L"", L"", false},        {L"多", L"0", L"290", L"310", false},
        {L"多", L"6", L"290", L"310", false}, {L"多", L"1", L"310", L"290", false},
        {L"多", L"1", L"29a", L"310", false}, {L"多", L"5", L"290", L"310", true},
        {L"空", L"1", L"310", L"290", true},  {L"空", L"1", L"290", L"310", false},
    };
    // SetOrderData() starts afresh: a valid case yields exactly two records, so the rows of
    // earlier cases are gone. With 5 lots available, 0 and 6 are refused and 5 passes; a long
    // needs its stop below its take-profit, a short the reverse.
    for (const auto& c : cases) {
        editor->SetOrderData("Au(T+D)", c.direction, 5, {}, 2, 300);
        editor->EditRow(editor->AddRow(), c.lots, c.stop, c.take);
        std::vector<BracketRecord> out;
        std::wstring error;
        EXPECT_EQ(editor->BuildOrderRequests(out, &error), c.valid) << c.lots << c.stop;
        EXPECT_EQ(error.empty(), c.valid);
        if (c.valid) {
            ASSERT_EQ(out.size(), 2u);
            // A bracket closes the position, so a long one sells and a short one buys.
            EXPECT_EQ(out[0].bracketsetenum(), *c.direction == L'空' ? tzproto::B : tzproto::S);
        }
    }
    // An invalid row is neither saved nor closes the editor.
    editor->SetOrderData("Au(T+D)", L"多", 5, {}, 2, 300);
    editor->AddRow();
    editor->Save(L"", L"");
    EXPECT_TRUE(cfg.Calls("BracketsOrderSet").empty());
    EXPECT_EQ(closed, 0);

    // Nothing to save asks whether to leave.
    editor->DeleteAllRows();
    // The row deleted above was new, so nothing is left to save or cancel, and the answer 1 agrees
    // to leave.
    prompt.answers = {1};
    editor->Save(L"", L"");
    EXPECT_EQ(prompt.texts.back(), L"您还没有设置任何止盈止损！是否退出？");
    EXPECT_EQ(closed, 1);
}

TEST_F(EditorFixture, SaveClosesOnItsAnswerWithoutWaiting) {
    editor->SetOrderData("Au(T+D)", L"多", 2, {}, 2, 300);
    editor->EditRow(editor->AddRow(), L"2", L"290", L"310");
    editor->Save(L"3", L"5");
    EXPECT_TRUE(editor->Saving());
    EXPECT_EQ(closed, 0);
    const auto sent = cfg.Last("BracketsOrderSet");
    const auto records = sent.Records<BracketRecord>();
    ASSERT_EQ(records.size(), 2u);
    // Save() takes the stop ticks first while the records come take-profit first, so the arguments
    // 3 and 5 arrive crossed over.
    EXPECT_EQ(records[0].orderprice(), 5);  // take-profit ticks
    EXPECT_EQ(records[1].orderprice(), 3);
    EXPECT_EQ(sent.userId, "1000000001");

    // An empty success message gets a fixed text. A refusal's message is cut to 50 characters: 60
    // x go in, 50 follow the prefix. Both cases close the editor.
    struct Case {
        tzproto::HRspCodeEnum code;
        std::string message;
        std::wstring notice;
    } cases[] = {
        {tzproto::SUCCESS, "", L"止盈止损订单成功!"},
        {tzproto::FAILURE, std::string(60, 'x'), L"止盈止损订单失败，" + std::wstring(50, L'x')}};
    for (const auto& c : cases) {
        notices.clear(), closed = 0;
        editor->Save(L"3", L"5");
        tzproto::TradeRspBracketsOrderSet rsp;
        rsp.mutable_head()->set_huserid("u");
        rsp.mutable_head()->set_hrspcode(c.code);
        rsp.mutable_head()->set_hrspmsg(c.message);
        cfg.DeliverLast("BracketsOrderSet", Answer(216, rsp));
        // The answer has only been queued so far; the hooks run when the UI queue is drained.
        EXPECT_EQ(closed, 0);
        ui.Drain();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], c.notice);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(editor->Saving());
    }
    EXPECT_EQ(editor->Result(), 0);

    // The editor goes before its answer is run: the answer is dropped.
    editor->Save(L"3", L"5");
    tzproto::TradeRspBracketsOrderSet rsp;
    rsp.mutable_head()->set_huserid("u");
    rsp.mutable_head()->set_hrspcode(tzproto::SUCCESS);
    rsp.mutable_head()->set_hrspmsg("");
    cfg.DeliverLast("BracketsOrderSet", Answer(216, rsp));
    // The editor ends after the answer was queued, so the task still runs, which is the 1 from
    // Drain(), but it must find the editor gone and touch nothing.
    editor.reset();
    notices.clear(), closed = 0;
    EXPECT_EQ(ui.Drain(), 1);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(closed, 0);
}

// A save answered with a login answer: its refusal says "登录失败"; an accepted login says nothing.
// Either way the editor closes, as after any save answer.
TEST_F(EditorFixture, ALoginAnswerToTheSaveTellsItsRefusal) {
    editor->SetOrderData("Au(T+D)", L"多", 2, {}, 2, 300);
    editor->EditRow(editor->AddRow(), L"2", L"290", L"310");
    const struct {
        int code;
        std::vector<std::wstring> notices;
    } cases[] = {{1, {L"登录失败"}}, {0, {}}};
    // The close hook only counts here, so the same editor can save again for the next case. The
    // head's text "no" is not shown: the refusal has its own fixed notice.
    for (const auto& c : cases) {
        notices.clear(), closed = 0;
        editor->Save(L"3", L"5");
        tzproto::TradeRspLogin rsp;
        rsp.mutable_head()->set_huserid("u");
        rsp.mutable_head()->set_hrspcode(c.code);
        rsp.mutable_head()->set_hserialno("1");
        rsp.mutable_head()->set_hrspmsg("no");
        rsp.mutable_login()->set_username("u");
        cfg.DeliverLast("BracketsOrderSet", Answer(tzproto::Msg_LoginRsp, rsp));
        ui.Drain();
        EXPECT_EQ(notices, c.notices) << c.code;
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(editor->Saving());
    }
}
