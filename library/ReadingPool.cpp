/*
 * Runs queued jobs on detached threads, which share the queue and their bookkeeping through a
 * shared_ptr, so a thread still in a job keeps that state alive after the pool is gone. Run queues
 * a job and then, like Nudge, calls StartThreads, which adds at most one thread. A thread takes
 * jobs from the front until the queue is empty, then removes its entry and ends. One mutex guards
 * the shared state and is released while a job runs.
 */
#include "ReadingPool.h"

#include "Delays.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

std::atomic<int> Threads{0};

using TClock = std::chrono::steady_clock;

} // namespace

struct TReadingPool::TShared {
    std::mutex Lock;
    std::deque<std::function<void()>> Jobs;
    std::map<int, TClock::time_point> Started; // each thread's job, by the thread's number
    int Next = 0;
    int Limit = 1;
    int Cap = 1;

    // Threads at a job for less than HungAfter.
    int Working() const {
        const TClock::time_point hung = TClock::now() - Delays::HungAfter;
        int working = 0;
        for (const auto& [thread, started] : Started)
            working += started > hung;
        return working;
    }
};

TReadingPool::TReadingPool(int limit, int cap) : Shared_(std::make_shared<TShared>()) {
    Shared_->Limit = std::max(limit, 1);
    Shared_->Cap = std::max(cap, Shared_->Limit);
}

TReadingPool::~TReadingPool() {
    const std::lock_guard<std::mutex> lock(Shared_->Lock);
    Shared_->Jobs.clear();
}

int TReadingPool::ThreadsRunning() {
    return Threads.load();
}

void TReadingPool::Run(std::function<void()> job) {
    {
        const std::lock_guard<std::mutex> lock(Shared_->Lock);
        Shared_->Jobs.push_back(std::move(job));
    }
    StartThreads();
}

void TReadingPool::Nudge() {
    StartThreads();
}

void TReadingPool::StartThreads() {
    const std::lock_guard<std::mutex> lock(Shared_->Lock);
    // With Limit 2 and Cap 4, two hung threads leave Working at 0, so a third may start; at four
    // entries none does until one ends.
    TShared& s = *Shared_;
    // One more thread per call at most, as each job queued is one call.
    if (s.Jobs.empty() || static_cast<int>(s.Started.size()) >= s.Cap || s.Working() >= s.Limit)
        return;
    const int number = s.Next++;
    s.Started[number] = TClock::now();
    ++Threads;
    std::thread([shared = Shared_, number] {
        std::unique_lock<std::mutex> lock(shared->Lock);
        while (!shared->Jobs.empty()) {
            const std::function<void()> next = std::move(shared->Jobs.front());
            shared->Jobs.pop_front();
            // Restarts the clock for this job, so a thread back from a long one counts as working
            // again.
            shared->Started[number] = TClock::now();
            lock.unlock();
            next();
            lock.lock();
        }
        // Still under the lock that found the queue empty: a job queued later no longer counts
        // this thread and can start another.
        shared->Started.erase(number);
        --Threads;
    }).detach();
}
