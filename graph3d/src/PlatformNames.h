#pragma once
// Inside the library the platform layer's names are the control's own, the run-time helpers
// (Round, ToSingle, IntToStr, ...) included; the installed headers carry only the names of the
// control's interface into graph3d.

#include <graph3d/platform/SysUtils.h>
#include <graph3d/platform/Types.h>

namespace graph3d
{
using namespace platform;
}  // namespace graph3d
