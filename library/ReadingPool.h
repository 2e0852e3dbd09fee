#pragma once
// A few threads that run queued jobs in order. A job that hangs (a stalled network share)
// holds one thread; the others go on with the queue. Threads are never joined: one stuck in
// a hung mount is abandoned, also at exit, and each ends once the queue is empty.

#include <functional>
#include <memory>

class TReadingPool {
public:
    // At most limit threads at once.
    explicit TReadingPool(int limit);
    // Drops the jobs not started yet; running ones end on their own.
    ~TReadingPool();
    TReadingPool(const TReadingPool&) = delete;
    TReadingPool& operator=(const TReadingPool&) = delete;

    // Queues the job; what it captures must outlive it (it may outlive the pool).
    void Run(std::function<void()> job);
    // Threads of every pool that have not ended yet, abandoned ones included.
    static int ThreadsRunning();

private:
    struct TShared;
    std::shared_ptr<TShared> Shared_;
};
