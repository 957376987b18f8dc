#pragma once
// One partition step of the list's quicksort on several threads, with exactly the swaps its
// scans make, so that the order it leaves is the one a single thread leaves.

#include <algorithm>
#include <cstddef>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace graph3d
{

// Calls Body(k) for every k in [Begin, End), halving the range through Both(First, Second),
// which may run the two halves at the same time.
template <class Halves, class Body>
void EachIndex(size_t Begin, size_t End, const Halves& Both, const Body& Each)
{
    if (End - Begin == 1) {
        Each(Begin);
    } else if (End > Begin) {
        const size_t Middle = Begin + (End - Begin) / 2;
        Both([&] { EachIndex(Begin, Middle, Both, Each); },
             [&] { EachIndex(Middle, End, Both, Each); });
    }
}

// Partitions Items[I..J] against the tests P as the scans in QuickSort do. Call an element
// that does not go before the pivot a left stop and one that does not go after it a right
// stop. The scans swap the k-th left stop with the k-th right stop from the right, counted
// as the elements stood before the partition, for every k whose left stop is not right of
// its right stop: each swap leaves the elements between the two untouched and puts a stop of
// each kind where the other scan ends, so no scan leaves the range or sees a moved element
// before it stops. The stops are therefore counted in blocks of Block elements, the counts
// summed, and the swaps made in up to Tasks pieces of consecutive k, through Both; neither
// Both nor P's tests may raise. On return I and J are where the scans end (I > J), as after
// SwapBlocks and the scans that follow it. Returns false, with nothing changed, when there is
// no room for the counts.
template <class T, class Tests, class Halves>
bool PartitionInBlocks(std::span<T> Items, ptrdiff_t& I, ptrdiff_t& J, const Tests& P,
                       ptrdiff_t Block, ptrdiff_t Tasks, const Halves& Both)
{
    T* const Base = Items.data();
    const ptrdiff_t L = I;
    const ptrdiff_t R = J;
    const ptrdiff_t Blocks = (R - L + Block) / Block;
    auto first = [&](ptrdiff_t b) { return L + b * Block; };
    auto end = [&](ptrdiff_t b) { return std::min(L + (b + 1) * Block, R + 1); };
    auto leftStop = [&P](const T& x) { return !P.Before(x); };
    auto rightStop = [&P](const T& x) { return !P.After(x); };

    // Left[b]: the left stops in the blocks before block b; Right[b]: the right stops in
    // block b and after it. Starts: where each piece's first pair is.
    struct TStart {
        std::pair<ptrdiff_t, ptrdiff_t> Left, Right;
    };
    std::vector<ptrdiff_t> Left, Right;
    std::vector<TStart> Starts;
    try {
        Left.resize(static_cast<size_t>(Blocks) + 1);
        Right.resize(static_cast<size_t>(Blocks) + 1);
        Starts.resize(static_cast<size_t>(std::min(Tasks, R - L + 1)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto left = [&Left](ptrdiff_t b) -> ptrdiff_t& { return Left[static_cast<size_t>(b)]; };
    auto right = [&Right](ptrdiff_t b) -> ptrdiff_t& { return Right[static_cast<size_t>(b)]; };
    const ptrdiff_t BlocksPerTask = (Blocks + Tasks - 1) / Tasks;
    EachIndex(0, static_cast<size_t>((Blocks + BlocksPerTask - 1) / BlocksPerTask), Both,
              [&](size_t t) {
                  const auto From = static_cast<ptrdiff_t>(t) * BlocksPerTask;
                  for (ptrdiff_t b = From; b < std::min(From + BlocksPerTask, Blocks); ++b) {
                      ptrdiff_t Lefts = 0, Rights = 0;
                      for (ptrdiff_t x = first(b); x < end(b); ++x) {
                          Lefts += leftStop(Base[x]);
                          Rights += rightStop(Base[x]);
                      }
                      left(b + 1) = Lefts;
                      right(b) = Rights;
                  }
              });
    for (ptrdiff_t b = 0; b < Blocks; ++b)
        left(b + 1) += left(b);
    for (ptrdiff_t b = Blocks - 1; b >= 0; --b)
        right(b) += right(b + 1);

    // Where the k-th left stop and the k-th right stop from the right are, and their blocks.
    auto findLeft = [&](ptrdiff_t k) {
        ptrdiff_t b = std::upper_bound(Left.begin(), Left.end(), k - 1) - Left.begin() - 1;
        ptrdiff_t x = first(b);
        for (ptrdiff_t n = left(b) + leftStop(Base[x]); n < k; n += leftStop(Base[x]))
            ++x;
        return std::pair{x, b};
    };
    auto findRight = [&](ptrdiff_t k) {
        ptrdiff_t b =
            std::partition_point(Right.begin(), Right.end(), [k](ptrdiff_t n) { return n >= k; }) -
            Right.begin() - 1;
        ptrdiff_t x = end(b) - 1;
        for (ptrdiff_t n = right(b + 1) + rightStop(Base[x]); n < k; n += rightStop(Base[x]))
            --x;
        return std::pair{x, b};
    };

    // With a(p) left stops before p and b(p) right stops from p on, the k-th left stop is
    // left of the k-th right stop exactly when min(a(p), b(p)) >= k for some p. a - b only
    // grows with p, so the largest such k is where a catches up with b: in the block before
    // the first boundary where it has (at the end at the latest, where b is 0).
    ptrdiff_t Crossing = 0;
    while (left(Crossing) < right(Crossing))
        ++Crossing;
    ptrdiff_t Swaps = 0;
    if (Crossing > 0) {
        ptrdiff_t a = left(Crossing - 1), bb = right(Crossing - 1);
        Swaps = std::min(a, bb);
        for (ptrdiff_t x = first(Crossing - 1); x < end(Crossing - 1); ++x) {
            a += leftStop(Base[x]);
            bb -= rightStop(Base[x]);
            Swaps = std::max(Swaps, std::min(a, bb));
        }
    }
    // The pair after them may be one element that stops both scans, swapped with itself.
    const ptrdiff_t LeftStops = left(Blocks), RightStops = right(0);
    if (Swaps < LeftStops && Swaps < RightStops &&
        findLeft(Swaps + 1).first == findRight(Swaps + 1).first)
        ++Swaps;

    // Where the scans end, from the stops as they stand now: after the last swap each goes on
    // to the next stop of its kind, or to the element the last swap gave the other end.
    if (Swaps == 0) {
        I = findLeft(1).first;
        J = findRight(1).first;
    } else {
        const ptrdiff_t LastLeft = findLeft(Swaps).first;
        const ptrdiff_t LastRight = findRight(Swaps).first;
        if (LastLeft == LastRight) {
            I = LastLeft + 1;
            J = LastLeft - 1;
        } else {
            I = Swaps < LeftStops ? std::min(findLeft(Swaps + 1).first, LastRight) : LastRight;
            J = Swaps < RightStops ? std::max(findRight(Swaps + 1).first, LastLeft) : LastLeft;
        }
    }
    if (Swaps == 0)
        return true;

    // Each piece finds its first pair before any piece swaps, then gathers its next stops of
    // each kind a batch at a time, block by block, skipping blocks that hold none, without a
    // branch per element; then swaps them in pairs. A piece reads only elements between its
    // own stops, which no other piece moves.
    const ptrdiff_t PerTask = (Swaps + Tasks - 1) / Tasks;
    const auto Pieces = static_cast<size_t>((Swaps + PerTask - 1) / PerTask);
    EachIndex(0, Pieces, Both, [&](size_t t) {
        const ptrdiff_t k = 1 + static_cast<ptrdiff_t>(t) * PerTask;
        Starts[t] = {findLeft(k), findRight(k)};
    });
    EachIndex(0, Pieces, Both, [&](size_t t) {
        constexpr ptrdiff_t Batch = 64;
        ptrdiff_t Lefts[Batch], Rights[Batch];
        const ptrdiff_t From = 1 + static_cast<ptrdiff_t>(t) * PerTask;
        const ptrdiff_t To = std::min(From + PerTask - 1, Swaps);
        auto [x, bl] = Starts[t].Left;  // where the next left stop is looked for, its block
        auto [y, br] = Starts[t].Right;
        for (ptrdiff_t k = From; k <= To;) {
            const ptrdiff_t Count = std::min(Batch, To - k + 1);
            for (ptrdiff_t n = 0; n < Count;) {
                if (left(bl + 1) < k + n) {
                    do
                        ++bl;
                    while (left(bl + 1) < k + n);
                    x = first(bl);
                }
                const ptrdiff_t InBlock = std::min(Count, left(bl + 1) - k + 1);
                for (; n < InBlock; ++x) {
                    Lefts[n] = x;
                    n += leftStop(Base[x]);
                }
            }
            for (ptrdiff_t n = 0; n < Count;) {
                if (right(br) < k + n) {
                    do
                        --br;
                    while (right(br) < k + n);
                    y = end(br) - 1;
                }
                const ptrdiff_t InBlock = std::min(Count, right(br) - k + 1);
                for (; n < InBlock; --y) {
                    Rights[n] = y;
                    n += rightStop(Base[y]);
                }
            }
            for (ptrdiff_t n = 0; n < Count; ++n)
                std::swap(Base[Lefts[n]], Base[Rights[n]]);
            k += Count;
        }
    });
    return true;
}

}  // namespace graph3d
