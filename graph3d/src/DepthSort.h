#pragma once
// The depth order: each cell's key (its distance from the eye as an ordered integer, and its
// place in the cell store) and the list's quicksort over the keys, nearest first.

#include <graph3d/Graph3D.h>

#include "PlatformNames.h"

#include <bit>
#include <cstdint>
#include <span>

namespace graph3d::platform
{
class TWorkers;
}  // namespace graph3d::platform

namespace graph3d
{

struct TDepthKey {
    int32_t Distance;  // the cell's single distance, as an integer ordered as the floats are
    uint32_t Cell;     // its place in the cell store
};

// A float as an integer with the same order (-0 just below +0), and back.
constexpr int32_t OrderedBits(float f)
{
    const auto Bits = std::bit_cast<int32_t>(f);
    return Bits >= 0 ? Bits : Bits ^ 0x7FFFFFFF;
}

constexpr float FromOrderedBits(int32_t Key)
{
    return std::bit_cast<float>(OrderedBits(std::bit_cast<float>(Key)));
}

// Round(A - B) as the sign of a comparison of two distances: distances a half or less apart
// compare as equal. Written on the difference itself, it also answers for distances too far
// apart for a 64-bit Round.
int CompareDistance(float A, float B);

// Sorts the keys as the list's quicksort with CompareDistance sorts them. Once a range is
// split into two large parts, the parts are sorted at the same time on the workers' threads:
// they are disjoint, so the order is the one a single thread gives. The first, largest ranges
// are each partitioned by several threads, with exactly the swaps one thread makes.
void SortByDistance(std::span<TDepthKey> Keys, const platform::TWorkers& Workers);

}  // namespace graph3d
