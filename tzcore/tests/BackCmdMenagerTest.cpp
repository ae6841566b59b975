/*
 * Replays recorded steps through CBackCmdMenager and watches which commands come out. A step is a
 * CCmdAction holding commands such as page?A; the fixture registers "page" with CCmdCenter, so a
 * replayed command ends in its handler, which stores the part after the question mark in sent.
 * CmdBack moves to the step before the current one and sends its commands in the order they were
 * added, so sent tells a test where the position is. The onCmd hook lets a test throw, block or
 * record a new step from inside a replay.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

#include "CBackCmdMenager.h"
#include "CCmdCenter.h"

namespace {
// Records every command that reaches the target "page".
class BackTest : public ::testing::Test {
protected:
    // The handler captures this and the command centre is a shared instance, so TearDown must
    // remove it before the fixture is destroyed. The parameter is stored before onCmd runs, so a
    // command that throws is in sent too.
    void SetUp() override {
        CCmdCenter::getInstance()->Register("page", [this](std::string, std::string p) {
            sent.push_back(p);
            if (onCmd) onCmd(p);
            return true;
        });
    }
    void TearDown() override { CCmdCenter::getInstance()->UnRegister("page"); }

    static CCmdAction Step(std::initializer_list<const char*> params) {
        CCmdAction action;
        for (const char* p : params) {
            std::string cmd = std::string("page?") + p;
            action.AddCmdToAction(cmd);
        }
        return action;
    }
    // Records the steps A and B: B is the current one.
    static void RecordAB(CBackCmdMenager& history) {
        // auto copies each step, because the elements of an initializer list are const.
        for (auto step : {Step({"A"}), Step({"B"})}) history.AddCmdAction(step);
    }
    std::vector<std::string> sent;
    std::function<void(const std::string&)> onCmd;
};
}  // namespace

TEST_F(BackTest, GoesBackStepByStepAndDropsForwardHistory) {
    CBackCmdMenager history(20);
    for (auto step : {Step({"A1", "A2"}), Step({"B1", "B2"}), Step({"C"})}) {
        EXPECT_TRUE(history.AddCmdAction(step));
    }
    history.CmdBack();
    EXPECT_EQ(sent, (std::vector<std::string>{"B1", "B2"}));
    // B is current now, so recording D drops C and leaves A, B, D.
    CCmdAction d = Step({"D"});
    history.AddCmdAction(d);
    sent.clear();
    history.CmdBack();  // D -> B
    history.CmdBack();  // B -> A
    history.CmdBack();  // nothing before A
    EXPECT_EQ(sent, (std::vector<std::string>{"B1", "B2", "A1", "A2"}));
}

TEST_F(BackTest, NothingToReplayWithOneOrNoStep) {
    CBackCmdMenager history(20);
    history.CmdBack();
    CCmdAction a = Step({"A"});
    history.AddCmdAction(a);
    // The current step itself is not replayed, and there is none before it.
    history.CmdBack();
    EXPECT_TRUE(sent.empty());
    // An empty step can be recorded; going back to it sends nothing but moves the position.
    CCmdAction empty;
    CCmdAction b = Step({"B"});
    CBackCmdMenager h2(20);
    h2.AddCmdAction(a);
    h2.AddCmdAction(empty);
    h2.AddCmdAction(b);
    // The position moves from B to the empty step. If it stayed on B, the next call would meet the
    // empty step again and never reach A.
    h2.CmdBack();
    EXPECT_TRUE(sent.empty());
    h2.CmdBack();
    EXPECT_EQ(sent, (std::vector<std::string>{"A"}));
}

// The 2 is a starting size, not a limit. From step 29, thirty calls send 29 commands, "28" down to
// "0", as the last call has nothing before it.
TEST_F(BackTest, HistoryGrowsBeyondInitialCapacity) {
    CBackCmdMenager history(2);
    for (int i = 0; i < 30; ++i) {
        CCmdAction step = Step({std::to_string(i).c_str()});
        history.AddCmdAction(step);
    }
    for (int i = 0; i < 30; ++i) history.CmdBack();
    ASSERT_EQ(sent.size(), 29u);
    EXPECT_EQ(sent.front(), "28");
    EXPECT_EQ(sent.back(), "0");
}

// Steps 0 to kMax + 9 are recorded and the newest kMax are kept, so 0 to 9 are gone. Going back
// from kMax + 9 sends kMax + 8 down to 10, which is kMax - 1 commands; the 11 calls left over send
// nothing.
TEST_F(BackTest, HistoryKeepsTheLatestStepsOnly) {
    const int kMax = static_cast<int>(CBackCmdMenager::kMaxSteps);
    CBackCmdMenager history(2);
    for (int i = 0; i < kMax + 10; ++i) {
        CCmdAction step = Step({std::to_string(i).c_str()});
        EXPECT_TRUE(history.AddCmdAction(step));
    }
    for (int i = 0; i < kMax + 10; ++i) history.CmdBack();
    // Back from the newest step reaches the oldest step kept, the tenth recorded.
    ASSERT_EQ(sent.size(), static_cast<size_t>(kMax - 1));
    EXPECT_EQ(sent.front(), std::to_string(kMax + 8));
    EXPECT_EQ(sent.back(), "10");
    // A step recorded after going back still follows the current one.
    CCmdAction next = Step({"next"});
    history.AddCmdAction(next);
    sent.clear();
    history.CmdBack();
    EXPECT_EQ(sent, (std::vector<std::string>{"10"}));
}

TEST_F(BackTest, RecordingFromAReplayedCommandDoesNotDeadlock) {
    CBackCmdMenager history(20);
    RecordAB(history);
    // The hook runs inside CmdBack on the same thread, so AddCmdAction must work while a replay is
    // under way. N has to follow A, with B dropped; if it followed B, the last CmdBack would send
    // B.
    onCmd = [&](const std::string& p) {
        if (p != "A") return;
        CCmdAction n = Step({"N"});
        EXPECT_TRUE(history.AddCmdAction(n));
    };
    history.CmdBack();  // replays A, whose handler records N after A
    // Otherwise the second replay of A would record N again.
    onCmd = nullptr;
    sent.clear();
    history.CmdBack();  // N is current: back to A
    EXPECT_EQ(sent, (std::vector<std::string>{"A"}));
}

TEST_F(BackTest, ComKeyStyleActionsFromList) {
    CCmdAction action(std::list<std::string>{"page?1", "page?2"});
    CCmdAction single(std::string("page?0"));
    CBackCmdMenager history(20);
    history.AddCmdAction(action);
    history.AddCmdAction(single);
    history.CmdBack();
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "2"}));
}

TEST_F(BackTest, ThrowingCommandKeepsPosition) {
    CBackCmdMenager history(20);
    RecordAB(history);
    // The position may move only once the replay has succeeded. The throw leaves B current, so the
    // next call sends A again; had the position already moved to A, sent would stay empty.
    onCmd = [](const std::string&) { throw std::runtime_error("fail"); };
    EXPECT_THROW(history.CmdBack(), std::runtime_error);
    onCmd = nullptr;
    sent.clear();
    history.CmdBack();  // still on B: goes back to A
    history.CmdBack();
    EXPECT_EQ(sent, (std::vector<std::string>{"A"}));
}

TEST_F(BackTest, RecordingOnAnotherThreadWaitsForTheReplay) {
    CBackCmdMenager history(20);
    RecordAB(history);
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    // entered reports that the replay is inside A's handler, and released holds it there until the
    // test lets go.
    onCmd = [&](const std::string& p) {
        if (p != "A") return;
        entered.set_value();
        released.wait();
    };
    auto replay = std::async(std::launch::async, [&] { history.CmdBack(); });
    entered.get_future().wait();
    std::atomic<bool> recorded{false};
    auto record = std::async(std::launch::async, [&] {
        CCmdAction c = Step({"C"});
        bool r = history.AddCmdAction(c);
        recorded = true;
        return r;
    });
    // A timeout is the wanted result: the recording must still be blocked while the replay is
    // held.
    EXPECT_EQ(record.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_FALSE(recorded.load());
    release.set_value();
    replay.get();
    EXPECT_TRUE(record.get());
    // The hook must go before A is replayed again, as a second set_value on entered would throw.
    onCmd = nullptr;
    sent.clear();
    history.CmdBack();  // C follows A, which the replay made current
    EXPECT_EQ(sent, (std::vector<std::string>{"A"}));
}
