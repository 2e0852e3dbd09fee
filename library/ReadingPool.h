#pragma once
// A few threads that run queued jobs in order. A job that hangs (a stalled network share)
// holds one thread; once every thread has been at its job longer than Delays::HungAfter,
// Nudge starts another, up to a fixed cap, so hung shares hold back only their own folders.
// Threads are never joined: one stuck in a hung mount is abandoned, also at exit, and each ends
// once the queue is empty.

#include <functional>
#include <memory>

class TReadingPool {
public:
    // At most limit threads at work, at most cap in all with those stuck at a job.
    TReadingPool(int limit, int cap);
    // Drops the jobs not started yet; running ones end on their own.
    ~TReadingPool();
    TReadingPool(const TReadingPool&) = delete;
    TReadingPool& operator=(const TReadingPool&) = delete;

    // Queues the job; what it captures must outlive it (it may outlive the pool).
    void Run(std::function<void()> job);
    // Starts another thread where jobs wait and the threads are stuck (call now and then).
    void Nudge();
    // Threads of every pool that have not ended yet, abandoned ones included.
    static int ThreadsRunning();

private:
    struct TShared;
    void StartThreads();
    std::shared_ptr<TShared> Shared_;
};
