// The depth sort: the list's quicksort on the cells' keys, compared as integers.

#include "DepthSort.h"

#include "ListSort.h"
#include "ParallelPartition.h"
#include "Workers.h"

#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <limits>

namespace graph3d
{

int CompareDistance(float A, float B)
{
    const Extended Difference = static_cast<Extended>(A) - B;
    if (Difference > 0.5L)
        return 1;
    if (Difference < -0.5L)
        return -1;
    return 0;
}

namespace
{

// The smallest key from which Holds is true, for a Holds that is false below some key and true
// from there up to +∞. Found by galloping out from a guess near it, then halving: a guess
// that is right costs two tests, one far off (floats are dense near zero) a few dozen.
template <class Test> int32_t FirstHolding(int32_t Guess, Test Holds)
{
    constexpr int64_t Lowest = OrderedBits(-std::numeric_limits<float>::infinity());
    constexpr int64_t Highest = OrderedBits(std::numeric_limits<float>::infinity());
    auto holds = [&Holds](int64_t k) { return Holds(static_cast<int32_t>(k)); };
    int64_t Lo;  // Holds is false here, or it is below -∞
    int64_t Hi;  // Holds is true here
    int64_t Step = 1;
    if (holds(Guess)) {
        Hi = Guess;
        while (Hi - Step >= Lowest && holds(Hi - Step)) {
            Hi -= Step;
            Step *= 2;
        }
        Lo = std::max(Hi - Step, Lowest - 1);
    } else {
        Lo = Guess;
        while (Lo + Step < Highest && !holds(Lo + Step)) {
            Lo += Step;
            Step *= 2;
        }
        Hi = std::min(Lo + Step, Highest);
    }
    while (Hi - Lo > 1) {
        const int64_t Mid = Lo + (Hi - Lo) / 2;
        (holds(Mid) ? Hi : Lo) = Mid;
    }
    return static_cast<int32_t>(Hi);
}

// CompareDistance(x, P) against a fixed pivot P, as two integer bounds. As the difference only
// grows with x, even rounded, "x before P" holds exactly for the keys below the smallest key
// not before P, and "x after P" for the keys above the largest key not after it. The bounds are
// searched for with CompareDistance itself, so they agree with it everywhere, including where
// a half decides.
struct TDistanceBounds {
    int32_t Low;   // the smallest key that is not before P
    int32_t High;  // the largest key that is not after P
    bool Before(const TDepthKey& x) const { return x.Distance < Low; }
    bool After(const TDepthKey& x) const { return x.Distance > High; }
};

struct TDistanceOrdering {
    // P is a finite distance: nothing is before -∞ and +∞ is after P.
    TDistanceBounds Pivot(const TDepthKey& Key) const
    {
        const float P = FromOrderedBits(Key.Distance);
        const int32_t Low =
            FirstHolding(OrderedBits(static_cast<float>(static_cast<Extended>(P) - 0.5L)),
                         [P](int32_t k) { return CompareDistance(FromOrderedBits(k), P) >= 0; });
        const int32_t FirstAfter =
            FirstHolding(OrderedBits(static_cast<float>(static_cast<Extended>(P) + 0.5L)),
                         [P](int32_t k) { return CompareDistance(FromOrderedBits(k), P) > 0; });
        return TDistanceBounds{Low, FirstAfter - 1};
    }
};

// The smaller of two parts must have at least this many keys to be sorted beside the other:
// below it, handing it over costs more than sorting it.
constexpr ptrdiff_t HalfGrain = 8192;

// A range is partitioned by several threads while it holds at least four threads' share of
// the keys (with fewer, the partition's extra pass costs more than the threads save), in
// pieces of about PieceGrain keys; the stops are counted in blocks of CountBlock keys.
constexpr ptrdiff_t PieceGrain = 16384;
constexpr ptrdiff_t CountBlock = 2048;

struct TParallelHalves {
    ptrdiff_t PartitionFrom;  // the fewest keys a range partitioned by several threads has

    bool Partition(std::span<TDepthKey> Keys, ptrdiff_t& I, ptrdiff_t& J,
                   const TDistanceBounds& P) const
    {
        const ptrdiff_t Size = J - I + 1;
        if (Size < PartitionFrom)
            return false;
        // Isolated: while it waits for its pieces, this thread runs none of the other
        // ranges' sorts, which would hold up the partition all the rest waits for.
        // Without room for its counts, the range is left to the scans of this thread.
        bool Done = false;
        oneapi::tbb::this_task_arena::isolate([&] {
            Done = PartitionInBlocks(Keys, I, J, P, CountBlock, Size / PieceGrain,
                                     [](const auto& First, const auto& Second) {
                                         platform::TWorkers::Both(First, Second);
                                     });
        });
        return Done;
    }

    bool Both(ptrdiff_t Smaller, const auto& First, const auto& Second) const
    {
        if (Smaller < HalfGrain)
            return false;
        platform::TWorkers::Both(First, Second);
        return true;
    }
};

}  // namespace

void SortByDistance(std::span<TDepthKey> Keys, const platform::TWorkers& Workers)
{
    if (!Workers.Parallel() || Keys.size() < 2 * static_cast<size_t>(HalfGrain)) {
        ListSortBy(Keys, TDistanceOrdering{});
        return;
    }
    const auto Threads = static_cast<ptrdiff_t>(Workers.Count());
    const TParallelHalves Split{
        std::max(4 * PieceGrain, 4 * static_cast<ptrdiff_t>(Keys.size()) / Threads)};
    Workers.Run([&Keys, &Split](bool Parallel) {
        if (Parallel)
            ListSortBy(Keys, TDistanceOrdering{}, Split);
        else
            ListSortBy(Keys, TDistanceOrdering{});
    });
}

}  // namespace graph3d
