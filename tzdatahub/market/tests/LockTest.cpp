// The exported locks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <tztesting/Wait.h>

#include "CMyRWLock.h"
#include "CTZLock.h"

using namespace std::chrono_literals;

namespace {
TEST(MyRWLock, WaitingWriterGoesBeforeNewReaders) {
    CMyRWLock lock;
    lock.ReadLock();
    EXPECT_TRUE(lock.TryReadLock());  // two readers together
    lock.Unlock();
    EXPECT_FALSE(lock.TryWriteLock());
    std::atomic<int> order{0};
    std::atomic<int> writerAt{0}, readerAt{0};
    std::thread writer([&] {
        lock.WriteLock();
        writerAt = ++order;
        std::this_thread::sleep_for(50ms);
        lock.Unlock();
    });
    // Once the writer waits, a new reader is turned away.
    auto end = std::chrono::steady_clock::now() + 30s;
    while (lock.TryReadLock() && std::chrono::steady_clock::now() < end) {
        lock.Unlock();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(lock.TryReadLock());
    // A reader that asks while the writer waits comes in only after it: one let in past the
    // waiting writer would count first.
    std::atomic<bool> asking{false};
    std::thread reader([&] {
        asking = true;
        lock.ReadLock();
        readerAt = ++order;
        lock.Unlock();
    });
    ASSERT_TRUE(tztesting::Eventually([&] { return asking.load(); }));
    lock.Unlock();
    writer.join();
    reader.join();
    EXPECT_EQ(writerAt.load(), 1);
    EXPECT_EQ(readerAt.load(), 2);
}

TEST(TZCriticalSection, RecursiveForItsOwnerOnly) {
    CTZCriticalSection cs;
    std::atomic<bool> other{true};
    {
        CTZLock outer(cs);
        CTZLock inner(&cs);
        std::thread t([&] { other = cs.TryLock(); });
        t.join();
        EXPECT_FALSE(other.load());
    }
    std::thread t([&] {
        other = cs.TryLock();
        if (other) cs.Unlock();
    });
    t.join();
    EXPECT_TRUE(other.load());
}
}  // namespace
