#pragma once
// The object list's in-place quicksort. The order it leaves equal elements in is part of
// the picture (it decides which of two equally distant cells is drawn last), so this is
// that exact algorithm, not std::sort.

#include <cstddef>
#include <span>
#include <utility>

namespace graph3d {

// Sorts Items[L..R]. Order.Pivot(P) gives the tests against the pivot P: Before(x) when
// x goes before P, After(x) when it goes after it. P itself must pass neither, so that the
// pivot stops both scans and they never leave the range.
template <class T, class Ordering>
void QuickSort(std::span<T> Items, ptrdiff_t L, ptrdiff_t R, const Ordering& Order)
{
    auto item = [&Items](ptrdiff_t k) -> T& { return Items[static_cast<size_t>(k)]; };
    while (L < R) {
        ptrdiff_t I = L;
        ptrdiff_t J = R;
        // Taken by value: the pivot is the element that stood in the middle, wherever swaps
        // move it.
        const auto P = Order.Pivot(item((L + R) / 2));
        do {
            while (P.Before(item(I)))
                ++I;
            while (P.After(item(J)))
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
            QuickSort(Items, L, J, Order);
            L = I;
        } else {
            QuickSort(Items, I, R, Order);
            R = J;
        }
    }
}

template <class T, class Ordering>
void ListSortBy(std::span<T> Items, const Ordering& Order)
{
    if (!Items.empty())
        QuickSort(Items, 0, static_cast<ptrdiff_t>(Items.size()) - 1, Order);
}

// The list's own interface: Compare(a, b) < 0 puts a first; Compare(x, x) must be 0.
template <class T, class Compare>
void ListSort(std::span<T> Items, Compare compare)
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
