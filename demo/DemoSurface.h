#pragma once
// The demonstration surface: 88 lines of 88 samples, a broad dome with a raised round
// bump near one corner.

#include <graph3d/Graph3D.h>

#include <memory>
#include <vector>

namespace graph3d
{

constexpr int32_t DemoLineCount = 88;
constexpr int32_t DemoSampleCount = 88;

// The height of sample j of line i.
float DemoHeight(int32_t i, int32_t j);

// Line i of the surface: 88 samples from (0, i) to (88, i).
std::unique_ptr<TGraphLine> MakeDemoLine(int32_t i);

// All 88 lines in order.
std::vector<std::unique_ptr<TGraphLine>> MakeDemoSurface();

}  // namespace graph3d
