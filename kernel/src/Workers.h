#pragma once
// Work shared between threads inside one call: oneTBB tasks in an arena of a given number of
// threads. Every call waits for all of its tasks, so nothing runs on once it returns, and the
// calling thread takes part in the work. One thread runs everything on the caller itself.

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_invoke.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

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
    // and on any of the threads; on the caller alone, in one piece, with one thread or when
    // N is below two pieces. Body must write only what belongs to its piece, and be safe to
    // run again: when a piece fails, the whole range is run again on the caller, so that
    // the error raised is the one a single thread meets first.
    template <class TBody> void For(size_t N, size_t Grain, const TBody& Body) const
    {
        if (N == 0)
            return;
        if (!FArena || N < 2 * Grain) {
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
            throw;  // reached only if the caller's run succeeds, which a repeatable body rules out
        }
    }

    // Runs F inside the arena, where Both (below) may hand work to the other threads.
    template <class F> void Run(const F& Work) const
    {
        if (FArena)
            FArena->execute(Work);
        else
            Work();
    }

    // Runs A and B, at the same time when inside Run of an arena of several threads.
    template <class A, class B> static void Both(const A& First, const B& Second)
    {
        workers_detail::HandOver();
        oneapi::tbb::parallel_invoke(
            [&] {
                workers_detail::TakeOver();
                First();
                workers_detail::HandOver();
            },
            [&] {
                workers_detail::TakeOver();
                Second();
                workers_detail::HandOver();
            });
        workers_detail::TakeOver();
    }

  private:
    int32_t FCount;
    std::unique_ptr<oneapi::tbb::task_arena> FArena;
};

}  // namespace graph3d::platform
