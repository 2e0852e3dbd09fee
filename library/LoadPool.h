#pragma once
// The loader's threads: a few that take work from slots, each slot holding the newest work of
// its kind not started yet, so that work superseded before it starts is never done. Threads are
// never joined: a read that hangs is abandoned with its thread, and the program can end while
// it hangs. A read that hangs keeps its thread but not its place among the working ones; a file
// whose read hangs gets no second thread, and a folder with hung reads at most HungPerFolder.

#include "Delays.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TLoadPool : public std::enable_shared_from_this<TLoadPool> {
public:
    enum TSlot { RequestSlot, AheadSlot, CheckSlot, SlotCount };
    // Milliseconds on a clock that never goes back.
    using TClock = std::function<std::int64_t()>;

    // Hung reads beyond this many in one folder wait (a dead share holds no more threads).
    static constexpr int HungPerFolder = 2;

    // At most working threads at work on reads not hung; a read counts as hung hungAfter
    // milliseconds after it began. clock: tests give their own; by default the steady clock.
    static std::shared_ptr<TLoadPool> Make(int working, std::int64_t hungAfter = Delays::HungRead,
                                           TClock clock = nullptr);

    // Queues work on the file at path in slot, dropping the work there not started yet.
    void Queue(TSlot slot, const std::string& path, std::function<void()> work);
    // Drops the work in slot not started yet; true when there was some.
    bool Drop(TSlot slot);
    // This pool's threads now.
    int Threads() const;

    // Every pool's threads now, and waiting until there are none, at most timeout
    // milliseconds (for tests, whose stand-in file systems must outlive the threads).
    static int AllThreads();
    static bool WaitForAllThreads(int timeout);

private:
    struct TWork {
        std::string Path;
        std::function<void()> Run;
    };
    struct TBusy {
        std::string Path;
        std::int64_t Since = 0;
    };

    TLoadPool(int working, std::int64_t hungAfter, TClock clock);
    void StartWhatCan(); // with Lock_ held
    bool CanStart(const std::string& path, std::int64_t now) const;
    void Work(std::size_t busy, TWork work);

    const int Working_;
    const std::int64_t HungAfter_;
    const TClock Clock_;
    mutable std::mutex Lock_;
    std::array<std::unique_ptr<TWork>, SlotCount> Slots_;
    std::vector<std::unique_ptr<TBusy>> Busy_; // one per thread; null where a thread is free
};
