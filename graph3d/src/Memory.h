#pragma once
// Memory the control cannot get is reported as the platform's Exception, like every other
// failure, and memory it lets go is really given back.

#include <graph3d/platform/SysUtils.h>

#include <new>
#include <stdexcept>
#include <vector>

namespace graph3d
{

// Runs Allocate and returns what it returns. When the memory it asks for is not there, or
// is more than a container can hold, raises Exception with the text Message() gives.
template <class F, class M> decltype(auto) OrNotEnoughMemory(F&& Allocate, M&& Message)
{
    try {
        return Allocate();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    throw Exception(Message());
}

// Empties the vector and frees its storage, which clear() keeps.
template <class T> void Release(std::vector<T>& Items)
{
    std::vector<T>().swap(Items);
}

}  // namespace graph3d
