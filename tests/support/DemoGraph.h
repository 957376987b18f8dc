#pragma once
// Controls filled with test data: the demonstration surface, or a few lines of chosen heights.

#include "DemoSurface.h"
#include <graph3d/Graph3D.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace graph3d
{

// Hands the 88 demonstration lines to `graph` (87 × 87 cells once built).
inline void AddDemoSurface(TGraph3D& graph)
{
    for (auto& line : MakeDemoSurface())
        graph.AddLine(std::move(line));
}

// A line at ground y = `y` whose samples take `heights` in order, x running from 0 by 1.
inline std::unique_ptr<TGraphLine> LineOfHeights(float y, std::initializer_list<float> heights)
{
    auto line = std::make_unique<TGraphLine>(static_cast<int32_t>(heights.size()));
    line->StartPoint = Point3D(0, y, 0);
    line->EndPoint = Point3D(static_cast<float>(heights.size() - 1), y, 0);
    int32_t i = 0;
    for (float h : heights)
        line->SetValue(i++, h);
    return line;
}

// The heights of a waving grid, row by row, as SetData takes them: no two rows alike.
inline std::vector<float> WaveSamples(int32_t rows, int32_t columns)
{
    std::vector<float> samples;
    for (int32_t k = 0; k < rows; ++k)
        for (int32_t i = 0; i < columns; ++i)
            samples.push_back(std::sin(0.7f * static_cast<float>(i)) *
                                  std::cos(0.5f * static_cast<float>(k)) +
                              0.1f * static_cast<float>(k));
    return samples;
}

// Heights like a digital elevation model's, row by row: a ridge, a valley and a few hills
// between about 236 and 1076 metres, with some roughness.
inline std::vector<float> ElevationSamples(int32_t rows, int32_t columns)
{
    std::vector<float> samples;
    for (int32_t k = 0; k < rows; ++k)
        for (int32_t i = 0; i < columns; ++i) {
            const double u = static_cast<double>(i) / (columns - 1);
            const double v = static_cast<double>(k) / (rows - 1);
            const double ridge = std::exp(-40 * (u - 0.3 - 0.2 * v) * (u - 0.3 - 0.2 * v));
            const double valley = std::exp(-30 * (v - 0.7) * (v - 0.7));
            const double hill = std::exp(-60 * ((u - 0.8) * (u - 0.8) + (v - 0.25) * (v - 0.25)));
            const double rough = 0.04 * std::sin(37 * u) * std::cos(29 * v);
            samples.push_back(static_cast<float>(
                236 + 840 * std::clamp(0.35 + 0.5 * ridge - 0.3 * valley + 0.4 * hill + rough, 0.0,
                                       1.0)));
        }
    return samples;
}

inline void AddLineOfHeights(TGraph3D& graph, float y, std::initializer_list<float> heights)
{
    graph.AddLine(LineOfHeights(y, heights));
}

}  // namespace graph3d
