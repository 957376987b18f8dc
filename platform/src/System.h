#pragma once
// What the platform's Qt side (src/qt/) tells the Qt-free parts about the system they run on.

#include <string>

namespace graph3d::platform
{

// The system locale's decimal separator.
std::string SystemDecimalSeparator();

}  // namespace graph3d::platform
