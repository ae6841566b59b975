/*
 * Exercises a process-wide store that keeps strings, ints, doubles and bools in separate maps, the
 * reader/writer lock class, and the key table written to global.txt. Values go in through Set with
 * a flag that decides whether Save writes them to global.json, and LoadGlobalFile sorts a file's
 * members back into the maps by JSON type. One test swaps the JSON writer to look at the store in
 * the middle of a save. The lock tests use locks of their own, while the store tests share the one
 * instance that GetInstance returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "CRWLockImpl.h"
#include "TempCfgDir.h"
#include "TzCoreTestAccess.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

namespace {

using TzGlobalTest = TempCfgDir;

// Splits at line feeds. An empty line between two others is kept, but a final line feed adds no
// empty last line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

TEST_F(TzGlobalTest, MapsAreTypedAndIndependent) {
    TzGlobal* g = TzGlobal::GetInstance();
    EXPECT_EQ(g, TzGlobal::GetInstance());
    EXPECT_EQ(g->GetStr("nokey"), "");
    EXPECT_EQ(g->GetInt("nokey"), 0);
    EXPECT_EQ(g->GetDouble("nokey"), 0.0);
    // Starts as true so that a GetBool which wrote false for a missing key would be noticed.
    bool b = true;
    EXPECT_FALSE(g->GetBool("nokey", b));
    EXPECT_TRUE(b) << "out-parameter untouched";

    EXPECT_TRUE(g->Set("k1", true, true));
    EXPECT_EQ(g->GetStr("k1"), "") << "no conversion between maps";
    // A string literal converts to bool more readily than to std::string, so reading this back
    // with GetStr also proves that the literal landed in the string map.
    EXPECT_TRUE(g->Set(GlobalKeyQuoteCurObjID(), "Au(T+D).SGE", true));
    EXPECT_TRUE(g->Set("n", 42, false));
    EXPECT_TRUE(g->Set("n", 43, true));
    EXPECT_TRUE(g->Set("d", 1.25, true));
    EXPECT_EQ(g->GetStr("QuoteCurObjID"), "Au(T+D).SGE");
    EXPECT_EQ(g->GetInt("n"), 43);
    EXPECT_DOUBLE_EQ(g->GetDouble("d"), 1.25);
    ASSERT_TRUE(g->GetBool("k1", b));
    EXPECT_TRUE(b);
}

TEST_F(TzGlobalTest, SaveWritesPersistentEntriesInTypeThenKeyOrder) {
    TzGlobal* g = TzGlobal::GetInstance();
    // A store without persistent entries writes an empty object.
    g->Set("transient", 1, false);
    // Having nothing to persist still counts as a successful save, and the file must parse as an
    // object.
    ASSERT_TRUE(g->Save());
    rapidjson::Document empty;
    empty.Parse(ReadCfg("global.json").c_str());
    ASSERT_TRUE(empty.IsObject());
    EXPECT_EQ(empty.MemberCount(), 0u);

    g->Set("zeta", std::string("z"), true);
    g->Set("alpha", std::string("a"), true);
    // The same key as the string above, but in the bool map, so the saved object has two members
    // named alpha.
    g->Set("alpha", true, true);
    g->Set("count", 5, true);
    g->Set("CurrCanUse", 2.0, true);
    g->Set("hidden", std::string("h"), false);
    ASSERT_TRUE(g->Save());
    std::string text = ReadCfg("global.json");
    rapidjson::Document d;
    d.Parse(text.c_str());
    ASSERT_TRUE(d.IsObject());
    // Strings come first, then bools, ints and doubles. Within the strings alpha precedes zeta
    // although zeta was set first.
    EXPECT_EQ(MemberNames(d),
              (std::vector<std::string>{"alpha", "zeta", "alpha", "count", "CurrCanUse"}));
    // The fraction is what brings the value back as a double: a load puts 3.0 into the double map,
    // where GetInt does not find it.
    EXPECT_NE(text.find("2.0"), std::string::npos) << "a whole double keeps its fraction";
    EXPECT_EQ(text.find("hidden"), std::string::npos);

    // Making a loaded entry non-persistent drops it at the next save.
    g->Set("count", 6, false);
    ASSERT_TRUE(g->Save());
    EXPECT_EQ(ReadCfg("global.json").find("count"), std::string::npos);

    // A folder that cannot be written is reported.
    TzCfg::SetBaseDirectory(Root() + "nowhere/");
    EXPECT_FALSE(g->Save());
}

namespace {

// What a reader and a writer of the store managed while global.json was being written.
struct DuringWrite {
    // Static because Write is installed as a plain function pointer and has no object to keep its
    // results in.
    static bool readerDone;
    static bool writerDone;
    static bool Write(const std::string&, const rapidjson::Document& doc) {
        // Runs the access on another thread, since the current one is still inside Save, and
        // answers whether it finished within ten seconds.
        auto within = [](std::function<void()> f) {
            auto done = std::async(std::launch::async, std::move(f));
            return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        };
        readerDone = within([] { TzGlobal::GetInstance()->GetStr("key"); });
        // Changes the key after the document was built, so the new value is in the store but not
        // in what is being saved.
        writerDone = within([] { TzGlobal::GetInstance()->Set("key", std::string("new"), true); });
        // Touches no disk. The answer takes the place of the real writer's result, which Save
        // reports to its caller.
        return doc.IsObject() && doc.HasMember("key");
    }
};
bool DuringWrite::readerDone = false;
bool DuringWrite::writerDone = false;

}  // namespace

TEST_F(TzGlobalTest, SaveWritesOutsideTheLock) {
    TzGlobal* g = TzGlobal::GetInstance();
    g->Set("key", std::string("old"), true);
    auto old = TzCoreTestAccess::SetGlobalWriter(&DuringWrite::Write);
    // EXPECT rather than ASSERT, so that the real writer is put back below even when the save
    // fails.
    EXPECT_TRUE(g->Save());
    TzCoreTestAccess::SetGlobalWriter(old);
    EXPECT_TRUE(DuringWrite::readerDone) << "a reader waited on the disk";
    EXPECT_TRUE(DuringWrite::writerDone) << "a writer waited on the disk";
    // The value set during the write must survive the end of the save.
    EXPECT_EQ(g->GetStr("key"), "new");
}

TEST_F(TzGlobalTest, LoadSortsMembersIntoMapsAndKeepsExistingEntries) {
    WriteCfg("global.json", R"({
        "IsLog": "1", "IsLog": "2", "flag": true, "flag": "text too",
        "big": 4294967297, "ratio": 0.5, "whole": 3.0, "n": -4,
        "skip1": null, "skip2": [1], "skip3": {}, "IsUrlOnLineEnviroment": false
    })");
    TzGlobal* g = TzGlobal::GetInstance();
    // Set before the load, so the -4 in the file has to give way to it.
    g->Set("n", 100, false);
    g->LoadGlobalFile();
    EXPECT_EQ(g->GetStr("IsLog"), "1") << "the first member of a name wins";
    bool b = false;
    // The two members named flag differ in type and go to different maps, so neither displaces the
    // other.
    ASSERT_TRUE(g->GetBool("flag", b));
    EXPECT_TRUE(b);
    EXPECT_EQ(g->GetStr("flag"), "text too");
    // 4294967297 is 2^32 + 1, which leaves 1 in an int.
    EXPECT_EQ(g->GetInt("big"), 1) << "low 32 bits";
    EXPECT_DOUBLE_EQ(g->GetDouble("ratio"), 0.5);
    EXPECT_DOUBLE_EQ(g->GetDouble("whole"), 3.0);
    EXPECT_EQ(g->GetInt("whole"), 0);
    EXPECT_EQ(g->GetInt("n"), 100) << "entries in the store stay";
    // The return value says that the key was found, and b carries the stored false.
    ASSERT_TRUE(g->GetBool("IsUrlOnLineEnviroment", b));
    EXPECT_FALSE(b);
    EXPECT_EQ(g->GetStr("skip1"), "");

    // A second load only adds: IsLog is already there and keeps "1", while extra is new.
    WriteCfg("global.json", R"({"IsLog": "changed", "extra": "new"})");
    g->LoadGlobalFile();
    EXPECT_EQ(g->GetStr("IsLog"), "1");
    EXPECT_EQ(g->GetStr("extra"), "new");
}

TEST_F(TzGlobalTest, KeyTableInGlobalTxt) {
    EXPECT_EQ(GlobalKeyIpAddrTcp(), "IpAddrTcp");
    // The key's spelling differs from the function's name. The string is the one under which
    // values are stored and saved.
    EXPECT_EQ(GlobalKeyTradeIsLogin(), "TradeisLogin");
    EXPECT_EQ(GlobalKeyQuoteCurKlinePreiod(), "QuoteCurKlinePreiod");
    EXPECT_EQ(GetGlobalKeyDocPath(), Root() + "global.txt");
    ASSERT_TRUE(WriteGlobalKeyDoc());
    std::vector<std::string> lines = Lines(ReadFile(Root() + "global.txt"));
    ASSERT_EQ(lines.size(), 39u);
    std::string gbkType = "\xC0\xE0\xD0\xCD";  // 类型
    // The heading is padded by 28 spaces after its four bytes, unlike the rows, whose columns are
    // 30 bytes wide.
    EXPECT_EQ(lines[0].substr(0, 4 + 28), gbkType + std::string(28, ' '));
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), "key\xD6\xB5");
    std::string col = [](std::string s) { return s + std::string(30 - s.size(), ' '); }("IpAddr");
    EXPECT_EQ(lines[36].substr(0, 30), col);
    // A row is four columns of 30 bytes, starting at 0, 30, 60 and 90, which makes 120 bytes in
    // all. Widths count GBK bytes, not characters.
    EXPECT_EQ(lines[36].substr(30, 30), std::string("Tcp") + std::string(27, ' '));
    EXPECT_EQ(lines[36].substr(60, 10), "\"\xD0\xD0\xC7\xE9\xB5\xD8\xD6\xB7\"");  // "行情地址"
    EXPECT_EQ(lines[36].substr(90), std::string("IpAddrTcp") + std::string(21, ' '));
    // A missing description still gets its quotes, so two bytes of text are followed by 28 spaces.
    EXPECT_EQ(lines[8].substr(60, 30), std::string("\"\"") + std::string(28, ' '));
    EXPECT_EQ(lines[1].size(), 120u);
}

TEST(CRWLockImplTest, WritersExcludeEveryoneReadersShare) {
    CRWLockImpl lock;
    std::atomic<int> readers{0}, writers{0};
    std::atomic<bool> bad{false}, sawShared{false};
    // Deliberately not atomic: two writers inside at once could lose an increment, and the total
    // would miss 2 * 1000 = 2000.
    int value = 0;
    auto reader = [&] {
        for (int i = 0; i < 2000; ++i) {
            lock.ReadLockImpl();
            int r = ++readers;
            if (r > 1) sawShared = true;
            if (writers.load() != 0) bad = true;
            volatile int v = value;
            (void)v;
            // The count drops before the lock is released. The other way round, a writer could
            // enter and still see this reader counted.
            --readers;
            lock.UnlockImpl();
        }
    };
    auto writer = [&] {
        for (int i = 0; i < 1000; ++i) {
            lock.WriteLockImpl();
            if (++writers != 1 || readers.load() != 0) bad = true;
            ++value;
            --writers;
            lock.UnlockImpl();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back(reader);
    for (int i = 0; i < 2; ++i) threads.emplace_back(writer);
    for (auto& t : threads) t.join();
    EXPECT_FALSE(bad);
    EXPECT_EQ(value, 2000);

    // Two read locks are held at once, so a writer stays out until both are released. UnlockImpl
    // ends read and write locks alike.
    lock.ReadLockImpl();
    EXPECT_TRUE(lock.TryReadLockImpl());
    EXPECT_FALSE(lock.TryWriteLockImpl());
    lock.UnlockImpl();
    lock.UnlockImpl();
    EXPECT_TRUE(lock.TryWriteLockImpl());
    EXPECT_FALSE(lock.TryReadLockImpl());
    lock.UnlockImpl();
}

TEST(CRWLockImplTest, WaitingWriterGoesBeforeNewReaders) {
    CRWLockImpl lock;
    lock.ReadLockImpl();
    std::atomic<bool> writerIn{false};
    std::thread w([&] {
        lock.WriteLockImpl();
        writerIn = true;
        lock.UnlockImpl();
    });
    // Once the writer waits, a new reader cannot get in.
    while (lock.TryReadLockImpl()) {
        // Each successful try has to be undone, or the extra read lock would keep the writer out
        // for good.
        lock.UnlockImpl();
        std::this_thread::yield();
    }
    // The read lock taken at the start is still held, so the writer can only be waiting. The
    // unlock below lets it in.
    EXPECT_FALSE(writerIn);
    lock.UnlockImpl();
    w.join();
    EXPECT_TRUE(writerIn);
    EXPECT_TRUE(lock.TryReadLockImpl());
    lock.UnlockImpl();
}

// A wait on handles that are gone fails for ever: the lock says so once and stops the
// process instead of going on without the lock or spinning on it.
TEST(CRWLockImplDeathTest, FailedWaitStopsTheProcess) {
    // Runs the child as a fresh start of the test program instead of a bare fork, which is
    // unreliable once threads have been used.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::function<void(CRWLockImpl&)> uses[] = {
        [](CRWLockImpl& l) { l.ReadLockImpl(); },
        [](CRWLockImpl& l) { l.WriteLockImpl(); },
        [](CRWLockImpl& l) { l.UnlockImpl(); },
    };
    for (const auto& use : uses) {
        // If the lock call returned, the child would print the other message and exit with 0, and
        // the death test would fail on both counts.
        EXPECT_DEATH(
            {
                CRWLockImpl lock;
                TzCoreTestAccess::BreakLock(lock);
                use(lock);
                std::fprintf(stderr, "went on without the lock\n");
                std::exit(0);
            },
            "wait failed");
    }
}

TEST(TzGlobalThreads, ConcurrentSetAndGet) {
    TzGlobal* g = TzGlobal::GetInstance();
    std::vector<std::thread> threads;
    std::atomic<bool> bad{false};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Each thread writes ten copies of its own letter, so a value mixed from two
                // writes shows up as a wrong length or a second letter.
                g->Set("shared", std::string(10, static_cast<char>('a' + t)), true);
                std::string s = g->GetStr("shared");
                if (s.size() != 10 || s.find_first_not_of(s[0]) != std::string::npos) bad = true;
                // A key per thread, hence the last value must be the thread's own final i, 499.
                g->Set("k" + std::to_string(t), i, false);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_FALSE(bad);
    EXPECT_EQ(g->GetInt("k3"), 499);
}
