#pragma once
// Makes allocations through operator new, and the large blocks the libraries map straight
// from the system, fail on demand, as they would when memory runs out, without a process
// limit: only the calling thread's allocations count, only while a
// TAllocationFailure lives, and every other allocation goes to the allocator the program
// would have used (the sanitizer's, in a sanitized build).

#include <cstddef>
#include <functional>

class TAllocationFailure
{
  public:
    // Lets the first `Skip` allocations of at least `MinBytes` succeed and fails the next
    // one with std::bad_alloc; those after it succeed again.
    TAllocationFailure(size_t MinBytes, size_t Skip);
    ~TAllocationFailure();
    TAllocationFailure(const TAllocationFailure&) = delete;
    TAllocationFailure& operator=(const TAllocationFailure&) = delete;

    // Whether the allocation meant to fail was asked for.
    bool Failed() const;
};

// Calls Watch with the size of every allocation of at least `MinBytes` on this thread
// while it lives, before the allocation is made. Watch must not allocate.
class TAllocationWatch
{
  public:
    TAllocationWatch(size_t MinBytes, std::function<void(size_t)> Watch);
    ~TAllocationWatch();
    TAllocationWatch(const TAllocationWatch&) = delete;
    TAllocationWatch& operator=(const TAllocationWatch&) = delete;

  private:
    std::function<void(size_t)> FWatch;
};
