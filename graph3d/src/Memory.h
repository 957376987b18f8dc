#pragma once
// Memory the control cannot get is reported as the platform's Exception, like every other
// failure, and memory it lets go is really given back.

#include <graph3d/platform/SysUtils.h>

#include "LargeBlocks.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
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
template <class T, class A> void Release(std::vector<T, A>& Items)
{
    std::vector<T, A>().swap(Items);
}

// An allocator for the mesh's large arrays, whose every element is written before it is
// read: resize() leaves plain elements as they are instead of zeroing them, so that the
// memory is first touched by the threads that fill it, not by one thread writing zeros.
// Large arrays come straight from the system and go back to it when freed (LargeBlocks.h),
// with no huge-page hint: where the system compacts memory for hinted blocks, their first
// touch now and then stalls for seconds, so the first picture of a large grid would take a
// different time on every run.
template <class T> struct TUnfilledAllocator : platform::TUnfilledBlockAllocator<T> {
    using value_type = T;

    TUnfilledAllocator() = default;
    template <class U> TUnfilledAllocator(const TUnfilledAllocator<U>&) noexcept {}

    T* allocate(size_t N) { return platform::TUnfilledBlockAllocator<T>::allocate(N); }

    friend bool operator==(const TUnfilledAllocator&, const TUnfilledAllocator&) = default;
};

template <class T> using TUnfilledVector = std::vector<T, TUnfilledAllocator<T>>;

}  // namespace graph3d
