#include "ReadingPool.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace {

std::atomic<int> Threads{0};

} // namespace

struct TReadingPool::TShared {
    std::mutex Lock;
    std::deque<std::function<void()>> Jobs;
    int Running = 0;
    int Limit = 1;
};

TReadingPool::TReadingPool(int limit) : Shared_(std::make_shared<TShared>()) {
    Shared_->Limit = limit < 1 ? 1 : limit;
}

TReadingPool::~TReadingPool() {
    const std::lock_guard<std::mutex> lock(Shared_->Lock);
    Shared_->Jobs.clear();
}

int TReadingPool::ThreadsRunning() {
    return Threads.load();
}

void TReadingPool::Run(std::function<void()> job) {
    const std::lock_guard<std::mutex> lock(Shared_->Lock);
    Shared_->Jobs.push_back(std::move(job));
    if (Shared_->Running >= Shared_->Limit)
        return;
    ++Shared_->Running;
    ++Threads;
    std::thread([shared = Shared_] {
        std::unique_lock<std::mutex> lock(shared->Lock);
        while (!shared->Jobs.empty()) {
            const std::function<void()> next = std::move(shared->Jobs.front());
            shared->Jobs.pop_front();
            lock.unlock();
            next();
            lock.lock();
        }
        --shared->Running;
        --Threads;
    }).detach();
}
