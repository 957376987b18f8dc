#pragma once
// The object list's in-place quicksort. The order it leaves equal elements in is part of
// the picture (it decides which of two equally distant cells is drawn last), so this is
// that exact algorithm, not std::sort.

#include <cstddef>
#include <span>
#include <utility>

namespace graph3d {

// Sorts Items[L..R]; Compare(a, b) < 0 puts a first. Compare(x, x) must be 0: the pivot
// then stops both scans, so they never leave the range.
template <class T, class Compare>
void QuickSort(std::span<T> Items, ptrdiff_t L, ptrdiff_t R, Compare& compare)
{
    auto item = [&Items](ptrdiff_t k) -> T& { return Items[static_cast<size_t>(k)]; };
    while (L < R) {
        ptrdiff_t I = L;
        ptrdiff_t J = R;
        // A copy: the pivot is the element that stood in the middle, wherever swaps move it.
        const T P = item((L + R) / 2);
        do {
            while (compare(item(I), P) < 0)
                ++I;
            while (compare(item(J), P) > 0)
                --J;
            if (I <= J) {
                std::swap(item(I), item(J));
                ++I;
                --J;
            }
        } while (I <= J);
        // L..J and I..R are disjoint, so the order in which they are sorted does not change
        // the result; recursing into the shorter one keeps the stack depth logarithmic.
        if (J - L < R - I) {
            QuickSort(Items, L, J, compare);
            L = I;
        } else {
            QuickSort(Items, I, R, compare);
            R = J;
        }
    }
}

template <class T, class Compare>
void ListSort(std::span<T> Items, Compare compare)
{
    if (!Items.empty())
        QuickSort(Items, 0, static_cast<ptrdiff_t>(Items.size()) - 1, compare);
}

}  // namespace graph3d
