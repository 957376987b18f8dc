#pragma once
// Work shared between threads inside one call: oneTBB tasks in an arena of a given number of
// threads. Every call waits for all of its tasks, so nothing runs on once it returns, and the
// calling thread takes part in the work. One thread runs everything on the caller itself.
//
// Threads that cannot be started never end the process. The task library starts its worker
// threads as work asks for them, mostly from worker threads of its own, where a failure to
// start one ends the process; how many it starts depends on how its arenas come and go, up
// to the most it may run at once; and it does not survive running out of memory for its own
// bookkeeping. So before the first call that would share work, as many threads as it may run
// are started here, all at once, and ended again (the system then has their room for the
// task library's threads), under a limit of the address space only when that leaves room to
// spare, and the task library is made to start all of its threads at once. Until that has
// been done, calls run on the caller alone, with the same result. A failure of the task
// library inside a call is taken over by the caller the same way.

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_scheduler_observer.h>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace graph3d::platform
{

namespace workers_detail
{
// The task library is not built with ThreadSanitizer, which therefore cannot see that a task
// starts after it was handed over and that a call's tasks end before the call returns. These
// tell it: what a thread did before HandOver happens before what another does after TakeOver.
#if defined(__SANITIZE_THREAD__)
inline char Sync;
inline void HandOver()
{
    __tsan_release(&Sync);
}
inline void TakeOver()
{
    __tsan_acquire(&Sync);
}
#else
inline void HandOver()
{
}
inline void TakeOver()
{
}
#endif
}  // namespace workers_detail

// The cores this process may run on, as the task library counts them (a CPU affinity mask,
// as taskset sets it, included).
inline int32_t DefaultThreadCount()
{
    return std::max(1, static_cast<int32_t>(oneapi::tbb::info::default_concurrency()));
}

// The fewest elements a piece of a pass over cells or samples gets. A pass over fewer than two
// pieces (the demonstration's 7569 cells, for one) runs on the caller: the hand-over would
// cost more than it saves.
constexpr size_t PassGrain = 16384;

namespace workers_detail
{

// The task library's worker threads known to run, each counted when it first comes to the
// arena that has them started (StartAll, below). The library keeps its workers as long as one
// of its arenas exists, and the arena KeepWorkers makes exists for as long as the process
// does, so a worker counted runs on.
inline std::atomic<int32_t> Running{0};
inline thread_local bool Counted = false;  // nothing to undo when the thread ends

inline void KeepWorkers()
{
    static oneapi::tbb::task_arena* const Kept = [] {
        auto Arena = std::make_unique<oneapi::tbb::task_arena>(1);  // wants no worker itself
        Arena->initialize();
        return Arena.release();
    }();
    (void)Kept;
}

class TWorkerCount final : public oneapi::tbb::task_scheduler_observer
{
  public:
    explicit TWorkerCount(oneapi::tbb::task_arena& Arena) : task_scheduler_observer(Arena) {}
    ~TWorkerCount() override { observe(false); }
    void on_scheduler_entry(bool IsWorker) override
    {
        if (IsWorker && !Counted) {
            Counted = true;
            Running.fetch_add(1);
        }
    }
};

// One start of threads at a time.
inline std::mutex StartingThreads;

struct TGate {
    std::mutex Lock;
    std::condition_variable Opened;
    bool Open = false;
};

inline void* WaitAtGate(void* Gate)
{
    // A first allocation, as a worker thread makes one: the C library may give the thread an
    // arena of its own, which the worker that comes after it takes over.
    void* volatile Block = std::malloc(64);
    std::free(Block);
    auto& G = *static_cast<TGate*>(Gate);
    std::unique_lock<std::mutex> Hold(G.Lock);
    G.Opened.wait(Hold, [&G] { return G.Open; });
    return nullptr;
}

// The task library's stack size for its threads.
inline size_t StackBytes() noexcept
{
    return oneapi::tbb::global_control::active_value(
        oneapi::tbb::global_control::thread_stack_size);
}

// How many of Wanted more threads the room left in the address space holds, under a limit
// of it (RLIMIT_AS, or RLIMIT_DATA, which counts private mappings): each takes its stack and
// possibly an arena of the C library's (64 MiB on 64-bit systems), and the task library
// needs some room of its own besides, whose lack it does not survive. Without a limit, all.
inline int32_t ThreadsTheRoomHolds(int32_t Wanted) noexcept
{
    rlimit Space{}, Data{};
    const bool SpaceLimited = getrlimit(RLIMIT_AS, &Space) == 0 && Space.rlim_cur != RLIM_INFINITY;
    const bool DataLimited = getrlimit(RLIMIT_DATA, &Data) == 0 && Data.rlim_cur != RLIM_INFINITY;
    if (!SpaceLimited && !DataLimited)
        return Wanted;
    uint64_t SizeKiB = 0, DataKiB = 0;
    if (std::FILE* Status = std::fopen("/proc/self/status", "r")) {
        char Line[256];
        while (std::fgets(Line, sizeof Line, Status)) {
            unsigned long long KiB = 0;
            if (std::sscanf(Line, "VmSize: %llu kB", &KiB) == 1)
                SizeKiB = KiB;
            else if (std::sscanf(Line, "VmData: %llu kB", &KiB) == 1)
                DataKiB = KiB;
        }
        std::fclose(Status);
    }
    if (SizeKiB == 0)
        return 0;  // not known: no threads are started
    const auto RoomUnder = [](rlim_t Limit, uint64_t UsedKiB) -> uint64_t {
        return Limit > UsedKiB * 1024 ? Limit - UsedKiB * 1024 : 0;
    };
    uint64_t Room = UINT64_MAX;
    if (SpaceLimited)
        Room = std::min(Room, RoomUnder(Space.rlim_cur, SizeKiB));
    if (DataLimited)
        Room = std::min(Room, RoomUnder(Data.rlim_cur, DataKiB));
    constexpr uint64_t TaskLibraryRoom = uint64_t{32} << 20;
    constexpr uint64_t ArenaRoom = uint64_t{64} << 20;
    const uint64_t PerThread = StackBytes() + (uint64_t{64} << 10) + ArenaRoom;
    if (Room <= TaskLibraryRoom)
        return 0;
    return static_cast<int32_t>(
        std::min<uint64_t>(static_cast<uint64_t>(Wanted), (Room - TaskLibraryRoom) / PerThread));
}

// Starts up to Wanted threads with the task library's stack size, all alive at once, then
// ends them: how many could be started.
inline int32_t StartableThreads(int32_t Wanted) noexcept
{
    pthread_attr_t Attributes;
    if (pthread_attr_init(&Attributes) != 0)
        return 0;
    if (const size_t Stack = StackBytes(); Stack > 0)
        pthread_attr_setstacksize(&Attributes, Stack);
    TGate Gate;
    std::vector<pthread_t> Started;
    try {
        Started.reserve(static_cast<size_t>(Wanted));
        for (int32_t k = 0; k < Wanted; ++k) {
            pthread_t Thread;
            if (pthread_create(&Thread, &Attributes, &WaitAtGate, &Gate) != 0)
                break;
            Started.push_back(Thread);
        }
    } catch (...) {
        // No room for the list: none was started.
    }
    pthread_attr_destroy(&Attributes);
    {
        std::lock_guard<std::mutex> Hold(Gate.Lock);
        Gate.Open = true;
    }
    Gate.Opened.notify_all();
    for (const pthread_t Thread : Started)
        pthread_join(Thread, nullptr);
    return static_cast<int32_t>(Started.size());
}

// An arena whose workers are counted as they come.
class TCountedArena
{
  public:
    explicit TCountedArena(int32_t Concurrency) : FArena(Concurrency), FCount(FArena) {}

    // The arena, its counting on; raises what the task library raises when it cannot set
    // them up.
    oneapi::tbb::task_arena& Arena()
    {
        if (!FCount.is_observing())
            FCount.observe(true);
        return FArena;
    }

  private:
    oneapi::tbb::task_arena FArena;
    TWorkerCount FCount;  // declared after the arena: it stops observing before the arena ends
};

// The most worker threads the task library may run, for which room was found and which it
// was then made to start.
inline std::atomic<int32_t> StartedWorkers{0};

// Makes the task library start all of Workers worker threads now, while the room just found
// for them is there: work for one more thread than that, each piece waiting until all have
// come, or a quarter of a second has passed.
inline void StartAll(int32_t Workers)
{
    TCountedArena Starting(Workers + 1);
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    Starting.Arena().execute([&] {
        oneapi::tbb::parallel_for(
            oneapi::tbb::blocked_range<int32_t>(0, Workers + 1, 1),
            [&](const oneapi::tbb::blocked_range<int32_t>&) {
                while (Running.load() < Workers && std::chrono::steady_clock::now() < Deadline)
                    std::this_thread::yield();
            },
            oneapi::tbb::simple_partitioner());
    });
}

// Whether a call may hand work to the task library: all the worker threads it may run have
// been started. Otherwise, and when they cannot all be started now, the caller works alone.
inline bool Available() noexcept
{
    using oneapi::tbb::global_control;
    const auto Workers = static_cast<int32_t>(global_control::active_value(
                             global_control::max_allowed_parallelism)) -
                         1;
    if (Workers < 1)
        return false;
    if (Workers <= StartedWorkers.load(std::memory_order_acquire))
        return true;
    try {
        std::lock_guard<std::mutex> Hold(StartingThreads);
        if (Workers <= StartedWorkers.load())
            return true;
        KeepWorkers();
        const int32_t Missing = Workers - Running.load();
        if (Missing > 0 &&
            (ThreadsTheRoomHolds(Missing) < Missing || StartableThreads(Missing) < Missing))
            return false;
        StartAll(Workers);
        StartedWorkers.store(Workers, std::memory_order_release);
        return true;
    } catch (...) {
        return false;  // the task library failed to start: the caller works alone
    }
}

}  // namespace workers_detail

class TWorkers
{
  public:
    // More threads than cores share the cores: the arena gets no more than there are.
    explicit TWorkers(int32_t Count) : FCount(std::max(Count, 1))
    {
        if (FCount > 1)
            FArena = std::make_unique<oneapi::tbb::task_arena>(
                std::min(FCount, std::max(DefaultThreadCount(), 2)));
    }

    int32_t Count() const { return FCount; }
    bool Parallel() const { return FCount > 1; }

    // Calls Body(Begin, End) on pieces of 0..N of at least Grain elements each, in any order
    // and on any of the threads; on the caller alone, in one piece, with one thread, when N
    // is below two pieces, or when the threads cannot be had. Body must write only what
    // belongs to its piece, and be safe to run again: when a piece fails, or the task library
    // does, the whole range is run again on the caller, so that the error raised is the one
    // a single thread meets first, and a failure of the task library's own is no error.
    template <class TBody> void For(size_t N, size_t Grain, const TBody& Body) const
    {
        if (N == 0)
            return;
        if (!FArena || N < 2 * Grain || !workers_detail::Available()) {
            Body(size_t{0}, N);
            return;
        }
        try {
            workers_detail::HandOver();
            FArena->execute([&] {
                oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<size_t>(0, N, Grain),
                                          [&](const oneapi::tbb::blocked_range<size_t>& r) {
                                              workers_detail::TakeOver();
                                              Body(r.begin(), r.end());
                                              workers_detail::HandOver();
                                          });
            });
            workers_detail::TakeOver();
        } catch (...) {
            workers_detail::TakeOver();
            Body(size_t{0}, N);
        }
    }

    // Runs Work(true) inside the arena, where Both (below) may hand work to the other
    // threads, or Work(false) on the caller alone, where Both must not be called, with one
    // thread or when the threads cannot be had. Work must not raise.
    template <class F> void Run(const F& Work) const
    {
        if (!FArena || !workers_detail::Available()) {
            Work(false);
            return;
        }
        bool Started = false;
        try {
            workers_detail::HandOver();
            FArena->execute([&] {
                workers_detail::TakeOver();
                Started = true;
                Work(true);
                workers_detail::HandOver();
            });
        } catch (...) {
            // The task library failed before Work began, or after it ended (Work raises
            // nothing).
        }
        workers_detail::TakeOver();
        if (!Started)
            Work(false);
    }

    // Runs A and B, at the same time on the threads of the arena Run runs Work(true) in.
    // Neither may raise, and each returns only once it has done all its work, as this does:
    // a half the task library did not run, because it failed or cancelled the work, runs
    // here on the calling thread. The result is what running them one after the other gives.
    template <class A, class B> static void Both(const A& First, const B& Second)
    {
        bool Done[2] = {false, false};
        try {
            workers_detail::HandOver();
            // A range of two split in two: each half in a task of its own, and the task
            // library waits for both before it returns or reports a failure.
            oneapi::tbb::parallel_for(
                oneapi::tbb::blocked_range<int>(0, 2, 1),
                [&](const oneapi::tbb::blocked_range<int>& r) {
                    workers_detail::TakeOver();
                    for (int k = r.begin(); k < r.end(); ++k) {
                        if (k == 0)
                            First();
                        else
                            Second();
                        Done[k] = true;
                    }
                    workers_detail::HandOver();
                },
                oneapi::tbb::simple_partitioner());
        } catch (...) {
            // Taken over below.
        }
        workers_detail::TakeOver();
        if (!Done[0])
            First();
        if (!Done[1])
            Second();
    }

  private:
    int32_t FCount;
    std::unique_ptr<oneapi::tbb::task_arena> FArena;
};

}  // namespace graph3d::platform
