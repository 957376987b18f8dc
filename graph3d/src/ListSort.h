#pragma once
// The object list's in-place quicksort. The order it leaves equal elements in is part of
// the picture (it decides which of two equally distant cells is drawn last), so this is
// that exact algorithm, not std::sort.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace graph3d
{

// The first swaps the scans in QuickSort make, found without a branch per element. The scans
// swap the k-th element from the left that does not go before the pivot with the k-th from
// the right that does not go after it, for as long as the two have not met; so these can be
// found in blocks from both ends and swapped in pairs, the left and right blocks apart. On
// return I and J are where the scans stand after the last of those swaps; the scans carry on
// from there with the same result as if they had done all the work. The tests must not
// depend on anything but the element.
template <class T, class Tests>
void SwapBlocks(std::span<T> Items, ptrdiff_t& I, ptrdiff_t& J, const Tests& P)
{
    constexpr ptrdiff_t Block = 64;
    T* const Base = Items.data();
    uint8_t Left[Block], Right[Block];  // offsets of the elements to swap in each block
    ptrdiff_t LeftCount = 0, LeftUsed = 0, RightCount = 0, RightUsed = 0;
    ptrdiff_t LeftBlock = I;   // where the left block starts
    ptrdiff_t RightBlock = J;  // where the right block ends
    ptrdiff_t Next = I;        // the left end of what no block has covered
    ptrdiff_t Last = J;        // its right end
    for (;;) {
        if (LeftUsed == LeftCount && Last - Next + 1 >= Block) {
            LeftBlock = Next;
            LeftCount = LeftUsed = 0;
            for (ptrdiff_t k = 0; k < Block; ++k) {
                Left[LeftCount] = static_cast<uint8_t>(k);
                LeftCount += !P.Before(Base[LeftBlock + k]);
            }
            Next += Block;
        }
        if (RightUsed == RightCount && Last - Next + 1 >= Block) {
            RightBlock = Last;
            RightCount = RightUsed = 0;
            for (ptrdiff_t k = 0; k < Block; ++k) {
                Right[RightCount] = static_cast<uint8_t>(k);
                RightCount += !P.After(Base[RightBlock - k]);
            }
            Last -= Block;
        }
        const ptrdiff_t Pairs = std::min(LeftCount - LeftUsed, RightCount - RightUsed);
        if (Pairs == 0)
            break;
        for (ptrdiff_t n = 0; n < Pairs; ++n)
            std::swap(Base[LeftBlock + Left[LeftUsed + n]],
                      Base[RightBlock - Right[RightUsed + n]]);
        LeftUsed += Pairs;
        RightUsed += Pairs;
    }
    I = LeftUsed < LeftCount ? LeftBlock + Left[LeftUsed] : Next;
    J = RightUsed < RightCount ? RightBlock - Right[RightUsed] : Last;
}

// Partitions on the caller and sorts the two parts a partition leaves one after the other.
struct TOneAfterTheOther {
    bool Partition(auto, ptrdiff_t&, ptrdiff_t&, const auto&) const { return false; }
    bool Both(ptrdiff_t, const auto&, const auto&) const { return false; }
};

// Sorts Items[L..R]. Order.Pivot(P) gives the tests against the pivot P: Before(x) when
// x goes before P, After(x) when it goes after it. P itself must pass neither, so that the
// pivot stops both scans and they never leave the range. Split.Partition(Items, I, J, P)
// may make the partition's swaps itself, leaving I and J where the scans end, and return
// true; false leaves them to this loop. Split.Both(Smaller, First, Second) may run the sorts
// of the two parts a partition leaves (Smaller elements in the smaller of them) itself, at
// the same time, and return true; false leaves them to this loop.
template <class T, class Ordering, class Halves = TOneAfterTheOther>
void QuickSort(std::span<T> Items, ptrdiff_t L, ptrdiff_t R, const Ordering& Order,
               const Halves& Split = {})
{
    auto item = [&Items](ptrdiff_t k) -> T& { return Items[static_cast<size_t>(k)]; };
    while (L < R) {
        ptrdiff_t I = L;
        ptrdiff_t J = R;
        // Taken by value: the pivot is the element that stood in the middle, wherever swaps
        // move it.
        const auto P = Order.Pivot(item((L + R) / 2));
        if (!Split.Partition(Items, I, J, P))
            SwapBlocks(Items, I, J, P);
        while (I <= J) {
            while (P.Before(item(I)))
                ++I;
            while (P.After(item(J)))
                --J;
            if (I <= J) {
                std::swap(item(I), item(J));
                ++I;
                --J;
            }
        }
        // L..J and I..R are disjoint, so the order in which they are sorted, or sorting them
        // at the same time, does not change the result; recursing into the shorter one keeps
        // the stack depth logarithmic.
        if (L < J && I < R &&
            Split.Both(
                std::min(J - L, R - I) + 1, [&] { QuickSort(Items, L, J, Order, Split); },
                [&] { QuickSort(Items, I, R, Order, Split); }))
            return;
        if (J - L < R - I) {
            QuickSort(Items, L, J, Order, Split);
            L = I;
        } else {
            QuickSort(Items, I, R, Order, Split);
            R = J;
        }
    }
}

template <class T, class Ordering, class Halves = TOneAfterTheOther>
void ListSortBy(std::span<T> Items, const Ordering& Order, const Halves& Split = {})
{
    if (!Items.empty())
        QuickSort(Items, 0, static_cast<ptrdiff_t>(Items.size()) - 1, Order, Split);
}

// The list's own interface: Compare(a, b) < 0 puts a first; Compare(x, x) must be 0.
template <class T, class Compare> void ListSort(std::span<T> Items, Compare compare)
{
    struct TPivot {
        T P;
        Compare* C;
        bool Before(const T& x) const { return (*C)(x, P) < 0; }
        bool After(const T& x) const { return (*C)(x, P) > 0; }
    };
    struct TOrdering {
        Compare* C;
        TPivot Pivot(const T& P) const { return TPivot{P, C}; }
    };
    ListSortBy(Items, TOrdering{&compare});
}

}  // namespace graph3d
