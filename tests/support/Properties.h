#pragma once
// A property of the control as its setter and getter, for tables of properties that follow
// one rule.

#include <graph3d/Graph3D.h>

namespace graph3d
{

template <class T> struct TProperty {
    const char* Name;
    void (TGraph3D::*Set)(T);
    T (TGraph3D::*Get)() const;
};

}  // namespace graph3d
