#pragma once
// The message of the exception an action raises, or "no exception".

#include <exception>
#include <functional>
#include <string>

namespace graph3d
{

inline std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

}  // namespace graph3d
