/*
 * Runs queued work on detached threads. Queue fills a slot and StartWhatCan gives it to a new
 * thread where CanStart allows; a thread that finishes frees its Busy_ entry and takes the first
 * slot it may run, or ends. Lock_ guards Slots_ and Busy_ and is not held while work runs. No
 * timer looks at waiting work: it starts at a later Queue or when a thread finishes.
 */
#include "LoadPool.h"

#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string FolderOf(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Counts the threads of every pool, which nobody joins.
std::mutex ThreadsLock;
std::condition_variable ThreadsEnded;
int AllThreadCount = 0;

} // namespace

// The constructor is private, so make_shared cannot reach it. The pool must live in a shared_ptr,
// as each thread holds one to keep it alive.
std::shared_ptr<TLoadPool> TLoadPool::Make(int working, std::int64_t hungAfter, TClock clock) {
    return std::shared_ptr<TLoadPool>(new TLoadPool(working, hungAfter, std::move(clock)));
}

TLoadPool::TLoadPool(int working, std::int64_t hungAfter, TClock clock)
    : Working_(working), HungAfter_(hungAfter),
      Clock_(clock ? std::move(clock) : TClock(SteadyMilliseconds)) {}

void TLoadPool::Queue(TSlot slot, const std::string& path, std::function<void()> work) {
    std::lock_guard<std::mutex> lock(Lock_);
    Slots_[slot] = std::make_unique<TWork>(TWork{path, std::move(work)});
    StartWhatCan();
}

bool TLoadPool::Drop(TSlot slot) {
    std::lock_guard<std::mutex> lock(Lock_);
    const bool queued = Slots_[slot] != nullptr;
    Slots_[slot].reset();
    return queued;
}

int TLoadPool::Threads() const {
    std::lock_guard<std::mutex> lock(Lock_);
    int threads = 0;
    for (const auto& busy : Busy_)
        threads += busy != nullptr;
    return threads;
}

// Needs Lock_ held. Entries younger than HungAfter_ count as working, the rest as hung, and only a
// hung read blocks its own path. With Working_ at 2, one working and one hung read in the folder
// let another start; two hung ones there do not.
bool TLoadPool::CanStart(const std::string& path, std::int64_t now) const {
    const std::string folder = FolderOf(path);
    int working = 0;
    int hungHere = 0;
    for (const auto& busy : Busy_) {
        if (!busy)
            continue;
        if (now - busy->Since < HungAfter_) {
            ++working;
            continue;
        }
        if (busy->Path == path)
            return false;
        hungHere += FolderOf(busy->Path) == folder;
    }
    return working < Working_ && hungHere < HungPerFolder;
}

void TLoadPool::StartWhatCan() {
    // Slots in order of urgency: the picture asked for before the one read ahead.
    const std::int64_t now = Clock_();
    for (auto& slot : Slots_) {
        if (!slot || !CanStart(slot->Path, now))
            continue;
        std::size_t free = 0;
        // Entries are reused but never erased, since a running thread finds its own by index.
        while (free < Busy_.size() && Busy_[free])
            ++free;
        if (free == Busy_.size())
            Busy_.emplace_back();
        // Marked busy before the thread exists, so the next slot in this loop already counts it.
        Busy_[free] = std::make_unique<TBusy>(TBusy{slot->Path, now});
        {
            std::lock_guard<std::mutex> count(ThreadsLock);
            // Counted before the thread starts, so a wait begun right after Queue cannot find zero
            // too early.
            ++AllThreadCount;
        }
        std::thread([self = shared_from_this(), free, work = std::move(*slot)]() mutable {
            self->Work(free, std::move(work));
        }).detach();
        slot.reset();
    }
}

void TLoadPool::Work(std::size_t busy, TWork work) {
    // Takes what was queued while it worked, as long as it may, before it ends.
    for (;;) {
        work.Run();
        work.Run = nullptr; // what it holds goes before the next work begins
        std::unique_lock<std::mutex> lock(Lock_);
        // Freed before CanStart is asked, or this thread would count against itself.
        Busy_[busy].reset();
        const std::int64_t now = Clock_();
        bool next = false;
        for (auto& slot : Slots_) {
            if (slot && CanStart(slot->Path, now)) {
                work = std::move(*slot);
                slot.reset();
                Busy_[busy] = std::make_unique<TBusy>(TBusy{work.Path, now});
                next = true;
                break;
            }
        }
        if (!next)
            break;
    }
    std::lock_guard<std::mutex> count(ThreadsLock);
    --AllThreadCount;
    ThreadsEnded.notify_all();
}

int TLoadPool::AllThreads() {
    std::lock_guard<std::mutex> lock(ThreadsLock);
    return AllThreadCount;
}

bool TLoadPool::WaitForAllThreads(int timeout) {
    std::unique_lock<std::mutex> lock(ThreadsLock);
    return ThreadsEnded.wait_for(lock, std::chrono::milliseconds(timeout),
                                 [] { return AllThreadCount == 0; });
}
