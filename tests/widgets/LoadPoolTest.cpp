// The loader's threads: work superseded before it starts is never done, a few threads work at
// once, and reads that hang hold their threads without holding up the rest or taking more.
#include "LoadPool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

namespace {

class LoadPoolTest : public ::testing::Test {
protected:
    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Open = true;
        }
        Opened.notify_all();
        EXPECT_TRUE(TLoadPool::WaitForAllThreads(60000));
    }

    // Work on path that counts its runs and then waits until the test ends.
    std::function<void()> Blocking(const std::string& path) {
        return [this, path] {
            std::unique_lock<std::mutex> lock(Lock);
            ++Runs[path];
            Opened.wait(lock, [this] { return Open; });
        };
    }
    int RunsOf(const std::string& path) {
        std::lock_guard<std::mutex> lock(Lock);
        return Runs[path];
    }

    static constexpr std::int64_t HungAfter = 100;
    std::int64_t Now = 0;
    std::shared_ptr<TLoadPool> Pool = TLoadPool::Make(1, HungAfter, [this] { return Now; });
    std::mutex Lock;
    std::condition_variable Opened;
    bool Open = false;
    std::map<std::string, int> Runs;
};

TEST_F(LoadPoolTest, WorkWaitsForAFreeThreadAndOnlyTheNewestOfASlotRuns) {
    Pool->Queue(TLoadPool::RequestSlot, "/d/a", Blocking("/d/a"));
    Pool->Queue(TLoadPool::AheadSlot, "/e/b", Blocking("/e/b"));
    Pool->Queue(TLoadPool::AheadSlot, "/e/c", Blocking("/e/c"));
    EXPECT_EQ(Pool->Threads(), 1);
    EXPECT_TRUE(Pool->Drop(TLoadPool::AheadSlot));
    EXPECT_FALSE(Pool->Drop(TLoadPool::AheadSlot));
    EXPECT_EQ(Pool->Threads(), 1);
    EXPECT_EQ(RunsOf("/e/b") + RunsOf("/e/c"), 0);
}

TEST_F(LoadPoolTest, HungReadsHoldTheirThreadsButNotTheWorkOfOthers) {
    Pool->Queue(TLoadPool::RequestSlot, "/d/a", Blocking("/d/a"));
    Now += HungAfter;
    // The hung read's file gets no second thread; its folder one more; another folder its own.
    Pool->Queue(TLoadPool::RequestSlot, "/d/a", Blocking("/d/a"));
    EXPECT_EQ(Pool->Threads(), 1);
    Pool->Queue(TLoadPool::RequestSlot, "/d/b", Blocking("/d/b"));
    EXPECT_EQ(Pool->Threads(), 2);
    Now += HungAfter;
    Pool->Queue(TLoadPool::RequestSlot, "/d/c", Blocking("/d/c"));
    EXPECT_EQ(Pool->Threads(), 2) << "a folder past its hung reads took another thread";
    Pool->Queue(TLoadPool::AheadSlot, "/e/d", Blocking("/e/d"));
    EXPECT_EQ(Pool->Threads(), 3);
    // A read not yet hung holds the only working place.
    Pool->Queue(TLoadPool::CheckSlot, "/f/e", Blocking("/f/e"));
    EXPECT_EQ(Pool->Threads(), 3);
    EXPECT_TRUE(Pool->Drop(TLoadPool::RequestSlot));
    EXPECT_EQ(RunsOf("/d/c"), 0);
}

} // namespace
