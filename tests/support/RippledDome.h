#pragma once
// A dome with ripples of Size lines of Size samples, for tests that need a large mesh whose
// cells all differ.

#include <graph3d/Graph3D.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace graph3d
{

inline void AddRippledDome(TGraph3D& Graph, int32_t Size)
{
    for (int32_t k = 0; k < Size; ++k) {
        auto Line = std::make_unique<TGraphLine>(Size);
        Line->StartPoint = Point3D(0, static_cast<float>(k), 0);
        Line->EndPoint = Point3D(static_cast<float>(Size - 1), static_cast<float>(k), 0);
        for (int32_t i = 0; i < Size; ++i) {
            const double u = (i - Size / 2.0) / Size, v = (k - Size / 2.0) / Size;
            Line->SetValue(i, static_cast<float>(1 - u * u - v * v +
                                                 0.05 * std::sin(40 * u) * std::cos(40 * v)));
        }
        Graph.AddLine(std::move(Line));
    }
}

}  // namespace graph3d
