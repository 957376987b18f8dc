// The object list's quicksort: the exact order it leaves equal elements in, worked out by
// hand on small lists, and its soundness on large and awkward ones.

#include "ListSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace graph3d;

namespace
{

struct TItem {
    int Key;
    char Tag;
};

int CompareKeys(const TItem& a, const TItem& b)
{
    return (a.Key > b.Key) - (a.Key < b.Key);
}

// Tags the keys a, b, c, ... in order, sorts them and reads the tags back.
std::string SortedTags(const std::vector<int>& keys)
{
    std::vector<TItem> items;
    for (size_t i = 0; i < keys.size(); ++i)
        items.push_back({keys[i], static_cast<char>('a' + i)});
    graph3d::ListSort(std::span<TItem>(items), CompareKeys);
    std::string tags;
    for (const TItem& item : items)
        tags += item.Tag;
    return tags;
}

// The list's quicksort in its plain form, element by element, as the reference for the
// order the sort must leave.
template <class T, class Compare> void PlainQuickSort(std::vector<T>& a, int L, int R, Compare c)
{
    int I;
    do {
        I = L;
        int J = R;
        const T P = a[static_cast<size_t>((L + R) / 2)];
        do {
            while (c(a[static_cast<size_t>(I)], P) < 0)
                ++I;
            while (c(a[static_cast<size_t>(J)], P) > 0)
                --J;
            if (I <= J) {
                std::swap(a[static_cast<size_t>(I)], a[static_cast<size_t>(J)]);
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J)
            PlainQuickSort(a, L, J, c);
        L = I;
    } while (I < R);
}

}  // namespace

TEST(ListSort, LeavesTheOrderWorkedOutByHand)
{
    const struct {
        std::vector<int> Keys;
        const char* Tags;
    } cases[] = {
        {{}, ""},
        {{7}, "a"},
        {{1, 2}, "ab"},
        {{2, 1}, "ba"},
        {{1, 1}, "ba"},  // two equal elements are swapped
        {{0, 0, 0}, "cba"},
        {{5, 5, 5, 5, 5}, "decab"},
        {{1, 2, 3}, "abc"},
        {{3, 2, 1}, "cba"},
        {{1, 2, 3, 4, 5, 6, 7}, "abcdefg"},
        {{2, 1, 2, 1}, "dbac"},
        {{3, 1, 2, 3, 1, 2}, "ebfcad"},
        {{4, 3, 2, 1, 0, 1, 2, 3, 4}, "edfgcbhia"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortedTags(c.Keys), c.Tags) << ::testing::PrintToString(c.Keys);
}

TEST(ListSort, OrdersAndKeepsEveryElementOfLargeInputs)
{
    std::mt19937 random(12345);
    std::vector<std::vector<int>> inputs;
    std::vector<int> ascending(20000), descending(20000), organ(20001);
    std::vector<int> fewKeys(20000), noise(20000);
    for (int i = 0; i < 20000; ++i) {
        ascending[static_cast<size_t>(i)] = i;
        descending[static_cast<size_t>(i)] = -i;
        fewKeys[static_cast<size_t>(i)] = static_cast<int>(random() % 3);
        noise[static_cast<size_t>(i)] = static_cast<int>(random() % 100000);
    }
    for (int i = 0; i <= 20000; ++i)
        organ[static_cast<size_t>(i)] = std::abs(i - 10000);
    for (const std::vector<int>& keys : {ascending, descending, organ, fewKeys, noise}) {
        std::vector<TItem> items;
        for (size_t i = 0; i < keys.size(); ++i)
            items.push_back({keys[i], static_cast<char>(i % 128)});
        std::vector<TItem> sorted = items;
        graph3d::ListSort(std::span<TItem>(sorted), CompareKeys);
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                                   [](const TItem& a, const TItem& b) { return a.Key < b.Key; }));
        auto byKeyAndTag = [](const TItem& a, const TItem& b) {
            return a.Key != b.Key ? a.Key < b.Key : a.Tag < b.Tag;
        };
        std::sort(items.begin(), items.end(), byKeyAndTag);
        std::sort(sorted.begin(), sorted.end(), byKeyAndTag);
        EXPECT_TRUE(std::equal(
            items.begin(), items.end(), sorted.begin(), sorted.end(),
            [](const TItem& a, const TItem& b) { return a.Key == b.Key && a.Tag == b.Tag; }));
    }
}

TEST(ListSort, StaysInsideTheListWithAComparisonThatIsNotTransitive)
{
    // Values within a half of each other compare as equal, as the depth order does; the
    // scans must still stop inside the list (the sanitizers watch the bounds).
    std::mt19937 random(99);
    std::uniform_real_distribution<double> value(0, 20);
    for (int round = 0; round < 200; ++round) {
        std::vector<double> values(1 + random() % 300);
        for (double& v : values)
            v = value(random);
        std::vector<double> sorted = values;
        graph3d::ListSort(std::span<double>(sorted), [](double a, double b) {
            return a - b > 0.5 ? 1 : a - b < -0.5 ? -1 : 0;
        });
        std::sort(values.begin(), values.end());
        std::vector<double> again = sorted;
        std::sort(again.begin(), again.end());
        ASSERT_EQ(again, values);
    }
}

TEST(ListSort, LeavesExactlyThePlainQuicksortsOrder)
{
    // Many equal keys, runs, and a comparison that is not transitive, on lengths around the
    // sizes where the sort changes how it finds its swaps.
    struct TTagged {
        int Key;
        size_t Id;
        bool operator==(const TTagged&) const = default;
    };
    auto compare = [](const TTagged& a, const TTagged& b) {
        return (a.Key > b.Key) - (a.Key < b.Key);
    };
    auto within = [](const TTagged& a, const TTagged& b) {
        return a.Key - b.Key > 2 ? 1 : a.Key - b.Key < -2 ? -1 : 0;
    };
    std::mt19937 random(2024);
    std::vector<size_t> lengths;
    for (size_t n = 0; n < 400; ++n)
        lengths.push_back(n);
    for (size_t n : {1000u, 4097u, 30000u, 100000u})
        lengths.push_back(n);
    for (size_t length : lengths) {
        const int range = 1 + static_cast<int>(random() % 2 ? length : 8);
        std::vector<TTagged> items(length);
        for (size_t i = 0; i < length; ++i) {
            const int trend = random() % 4 == 0 ? static_cast<int>(i) : 0;
            items[i] = {trend + static_cast<int>(random() % static_cast<unsigned>(range)), i};
        }
        for (bool transitive : {true, false}) {
            std::vector<TTagged> expected = items, sorted = items;
            if (transitive) {
                if (!expected.empty())
                    PlainQuickSort(expected, 0, static_cast<int>(length) - 1, compare);
                graph3d::ListSort(std::span<TTagged>(sorted), compare);
            } else {
                if (!expected.empty())
                    PlainQuickSort(expected, 0, static_cast<int>(length) - 1, within);
                graph3d::ListSort(std::span<TTagged>(sorted), within);
            }
            ASSERT_EQ(sorted, expected) << "length " << length << (transitive ? "" : ", within 2");
        }
    }
}
