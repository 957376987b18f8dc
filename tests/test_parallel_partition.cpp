// The partition step shared between threads makes exactly the swaps the quicksort's own scans
// make and stops where they stop, whatever the blocks, the pieces and the order or the
// threads the pieces run on; and the depth sort gives the same order on every thread count.

#include "DepthSort.h"
#include "ListSort.h"
#include "ParallelPartition.h"
#include "Workers.h"
#include "support/AllocationFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

struct TTagged {
    int Key;
    int Id;
    bool operator==(const TTagged&) const = default;
};

// Before and after a pivot with some slack: keys within Slack of it stop both scans, as
// distances within a half of each other do.
struct TWithin {
    int Pivot, Slack;
    bool Before(const TTagged& x) const { return x.Key < Pivot - Slack; }
    bool After(const TTagged& x) const { return x.Key > Pivot + Slack; }
};

// The scans of one partition, element by element.
void PlainPartition(std::vector<TTagged>& a, ptrdiff_t& I, ptrdiff_t& J, const TWithin& P)
{
    auto at = [&a](ptrdiff_t k) -> TTagged& { return a[static_cast<size_t>(k)]; };
    while (I <= J) {
        while (P.Before(at(I)))
            ++I;
        while (P.After(at(J)))
            --J;
        if (I <= J) {
            std::swap(at(I), at(J));
            ++I;
            --J;
        }
    }
}

// Runs the two halves in order, the second first (pieces that depended on each other's work
// would see it undone), or on the workers' threads.
enum class TOrder { InOrder, SecondFirst, Threads };

struct TBoth {
    TOrder Order;
    template <class A, class B> void operator()(const A& First, const B& Second) const
    {
        if (Order == TOrder::InOrder) {
            First();
            Second();
        } else if (Order == TOrder::SecondFirst) {
            Second();
            First();
        } else {
            platform::TWorkers::Both(First, Second);
        }
    }
};

struct TRunner {
    const char* Name;
    int32_t Threads;
    TBoth Both;
};

const TRunner Runners[] = {
    {"in order", 1, {TOrder::InOrder}},
    {"second first", 1, {TOrder::SecondFirst}},
    {"8 threads", 8, {TOrder::Threads}},
};

// Keys from a few values, or from many, in runs or shuffled.
std::vector<TTagged> Keys(size_t Length, std::mt19937& random)
{
    const int range = 1 + static_cast<int>(random() % 3 == 0 ? Length : random() % 6);
    const bool trend = random() % 4 == 0;
    std::vector<TTagged> items(Length);
    for (size_t i = 0; i < Length; ++i)
        items[i] = {(trend ? static_cast<int>(i) / 3 : 0) +
                        static_cast<int>(random() % static_cast<unsigned>(range)),
                    static_cast<int>(i)};
    return items;
}

// Every partition of at least From elements made in blocks.
struct TBlockwise {
    ptrdiff_t From;
    bool Partition(std::span<TTagged> Items, ptrdiff_t& I, ptrdiff_t& J, const TWithin& P) const
    {
        if (J - I + 1 < From)
            return false;
        PartitionInBlocks(Items, I, J, P, 7, 3, Runners[1].Both);
        return true;
    }
    bool Both(ptrdiff_t, const auto&, const auto&) const { return false; }
};

struct TSlackOrdering {
    int Slack;
    TWithin Pivot(const TTagged& x) const { return TWithin{x.Key, Slack}; }
};

}  // namespace

TEST(ParallelPartition, MakesTheScansSwapsAndStopsWhereTheyStop)
{
    std::mt19937 random(77);
    std::vector<size_t> lengths;
    for (size_t n = 1; n <= 160; ++n)
        lengths.push_back(n);
    for (size_t n : {511u, 512u, 513u, 2047u, 2048u, 2049u, 6000u})
        lengths.push_back(n);
    for (const TRunner& runner : Runners) {
        platform::TWorkers workers(runner.Threads);
        for (size_t length : lengths) {
            const std::vector<TTagged> items = Keys(length, random);
            // The pivot is the middle element, as the sort takes it, with and without slack.
            const TWithin P{items[(length - 1) / 2].Key, static_cast<int>(random() % 2)};
            std::vector<TTagged> expected = items;
            ptrdiff_t I0 = 0, J0 = static_cast<ptrdiff_t>(length) - 1;
            PlainPartition(expected, I0, J0, P);
            for (ptrdiff_t block : {1, 2, 3, 16, 512}) {
                for (ptrdiff_t tasks : {1, 2, 7, 64}) {
                    std::vector<TTagged> parted = items;
                    ptrdiff_t I = 0, J = static_cast<ptrdiff_t>(length) - 1;
                    bool done = false;
                    workers.Run([&](bool) {
                        done = PartitionInBlocks(std::span<TTagged>(parted), I, J, P, block, tasks,
                                                 runner.Both);
                    });
                    ASSERT_TRUE(done);
                    ASSERT_EQ(parted, expected)
                        << runner.Name << ", length " << length << ", blocks of " << block << ", "
                        << tasks << " pieces";
                    ASSERT_EQ(I, I0) << runner.Name << ", length " << length;
                    ASSERT_EQ(J, J0) << runner.Name << ", length " << length;
                }
            }
        }
    }
}

TEST(ParallelPartition, WorksOnAPartOfTheItems)
{
    // The sort partitions ranges inside the list: nothing outside L..R is read or moved.
    std::mt19937 random(5);
    std::vector<TTagged> items = Keys(3000, random);
    const ptrdiff_t L = 1000, R = 1999;
    const TWithin P{items[static_cast<size_t>((L + R) / 2)].Key, 0};
    std::vector<TTagged> expected = items;
    ptrdiff_t I0 = L, J0 = R;
    PlainPartition(expected, I0, J0, P);
    ptrdiff_t I = L, J = R;
    ASSERT_TRUE(PartitionInBlocks(std::span<TTagged>(items), I, J, P, 64, 5, Runners[1].Both));
    EXPECT_EQ(items, expected);
    EXPECT_EQ(I, I0);
    EXPECT_EQ(J, J0);
}

TEST(ParallelPartition, QuickSortThatPartitionsInBlocksLeavesTheListsOrder)
{
    // On sizes around the one from which partitions are made in blocks.
    std::mt19937 random(31);
    for (size_t length = 1; length < 300; length += 1 + length / 16) {
        for (int slack : {0, 2}) {
            const std::vector<TTagged> items = Keys(length, random);
            std::vector<TTagged> expected = items, sorted = items;
            ListSortBy(std::span<TTagged>(expected), TSlackOrdering{slack});
            ListSortBy(std::span<TTagged>(sorted), TSlackOrdering{slack}, TBlockwise{40});
            ASSERT_EQ(sorted, expected) << "length " << length << ", slack " << slack;
        }
    }
}

TEST(ParallelPartition, DepthSortGivesOneOrderOnEveryThreadCount)
{
    // Around the size from which the first range is partitioned by several threads, with
    // distances from a few values, within a half of each other, or nearly in order already.
    std::mt19937 random(2025);
    std::vector<std::vector<float>> inputs;
    for (size_t length : {65535u, 65536u, 65537u, 300000u}) {
        std::vector<float> few(length), close(length), ordered(length);
        for (size_t i = 0; i < length; ++i) {
            few[i] = static_cast<float>(random() % 5);
            close[i] = static_cast<float>(random() % 1000) / 997.0f;
            ordered[i] = static_cast<float>(i) / 4 + static_cast<float>(random() % 9);
        }
        inputs.insert(inputs.end(), {few, close, ordered});
    }
    for (size_t n = 0; n < inputs.size(); ++n) {
        std::vector<TDepthKey> keys(inputs[n].size());
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i] = {OrderedBits(inputs[n][i]), static_cast<uint32_t>(i)};
        std::vector<TDepthKey> one = keys;
        SortByDistance(one, platform::TWorkers(1));
        for (int32_t threads : {2, 5, 16}) {
            std::vector<TDepthKey> many = keys;
            SortByDistance(many, platform::TWorkers(threads));
            ASSERT_TRUE(std::equal(one.begin(), one.end(), many.begin(), many.end(),
                                   [](const TDepthKey& a, const TDepthKey& b) {
                                       return a.Distance == b.Distance && a.Cell == b.Cell;
                                   }))
                << "input " << n << ", " << threads << " threads";
        }
    }
}

TEST(ParallelPartition, WithoutRoomForItsCountsTheScansPartitionAlone)
{
    // The counts' room cannot be had: nothing is changed, and the scans of one thread
    // partition the range, in the same order.
    std::mt19937 random(8);
    const std::vector<TTagged> items = Keys(5000, random);
    const TWithin P{items[2499].Key, 1};
    std::vector<TTagged> parted = items;
    ptrdiff_t I = 0, J = 4999;
    {
        TAllocationFailure failure(1, 0);
        EXPECT_FALSE(
            PartitionInBlocks(std::span<TTagged>(parted), I, J, P, 64, 4, Runners[0].Both));
        EXPECT_TRUE(failure.Failed());
    }
    EXPECT_EQ(parted, items);
    EXPECT_EQ(I, 0);
    EXPECT_EQ(J, 4999);

    std::vector<float> distances(300000);
    for (float& d : distances)
        d = static_cast<float>(random() % 50);
    std::vector<TDepthKey> keys(distances.size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = {OrderedBits(distances[i]), static_cast<uint32_t>(i)};
    std::vector<TDepthKey> one = keys;
    SortByDistance(one, platform::TWorkers(1));
    for (size_t skip = 0; skip < 4; ++skip) {
        std::vector<TDepthKey> many = keys;
        {
            TAllocationFailure failure(256, skip);
            SortByDistance(many, platform::TWorkers(16));
            EXPECT_TRUE(skip > 0 || failure.Failed());
        }
        EXPECT_TRUE(std::equal(one.begin(), one.end(), many.begin(), many.end(),
                               [](const TDepthKey& a, const TDepthKey& b) {
                                   return a.Distance == b.Distance && a.Cell == b.Cell;
                               }))
            << "failing allocation " << skip;
    }
}
