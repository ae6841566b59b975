// The exported locks.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include <tztesting/Wait.h>

#include "CMyRWLock.h"
#include "CTZLock.h"

namespace {
// The thread is asleep in the kernel: a thread that calls ReadLock and sleeps waits in it.
bool Asleep(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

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
        lock.Unlock();
    });
    // Once the writer waits, a new reader is turned away.
    ASSERT_TRUE(tztesting::Eventually([&] {
        if (!lock.TryReadLock()) return true;
        lock.Unlock();
        return false;
    }));
    EXPECT_FALSE(lock.TryReadLock());
    // A reader that asks while the writer waits comes in only after it: one let in past the
    // waiting writer would count first, before this thread lets go.
    std::atomic<pid_t> readerTid{0};
    std::thread reader([&] {
        readerTid = static_cast<pid_t>(::syscall(SYS_gettid));
        lock.ReadLock();
        readerAt = ++order;
        lock.Unlock();
    });
    ASSERT_TRUE(tztesting::Eventually(
        [&] { return readerAt.load() != 0 || (readerTid.load() && Asleep(readerTid.load())); }));
    EXPECT_EQ(readerAt.load(), 0) << "let in past the waiting writer";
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
