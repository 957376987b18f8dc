#pragma once
// Large blocks straight from the system: mapped when they are asked for and unmapped when
// they are freed, so that their memory goes back to the system at once, whichever thread
// asked for or freed them. Freed through the C library, they could stay with the process:
// in the arenas of the task library's worker threads, or behind the threshold the library
// raises once a large block was freed. Smaller blocks come from operator new as usual.

#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace graph3d::platform
{

// Blocks of at least this many bytes are mapped.
constexpr size_t LargeBlockBytes = size_t{128} << 10;

namespace blocks_detail
{
inline std::atomic<void (*)(size_t)> Check{nullptr};
}  // namespace blocks_detail

// For the tests, which fail allocations on purpose: Check is called on the asking thread
// before each large block is mapped, and may raise std::bad_alloc as a system out of memory
// would.
inline void SetLargeBlockCheck(void (*Check)(size_t Bytes)) noexcept
{
    blocks_detail::Check.store(Check);
}

// Raises std::bad_alloc when the block cannot be had.
inline void* AllocateBlock(size_t Bytes)
{
    if (Bytes < LargeBlockBytes)
        return ::operator new(Bytes);
    if (auto* Check = blocks_detail::Check.load(std::memory_order_relaxed))
        Check(Bytes);
    void* Block = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Block == MAP_FAILED)
        throw std::bad_alloc();
    return Block;
}

// Bytes as asked for when the block was allocated.
inline void FreeBlock(void* Block, size_t Bytes) noexcept
{
    if (!Block)
        return;
    if (Bytes < LargeBlockBytes)
        ::operator delete(Block);
    else
        munmap(Block, Bytes);
}

// A standard allocator over AllocateBlock for arrays whose every element is written before
// it is read: resize() and a sized constructor leave plain elements unwritten (a mapped
// block reads as zeros), so that no pass writes them all first.
template <class T> struct TUnfilledBlockAllocator {
    using value_type = T;

    TUnfilledBlockAllocator() = default;
    template <class U> TUnfilledBlockAllocator(const TUnfilledBlockAllocator<U>&) noexcept {}

    T* allocate(size_t N)
    {
        if (N > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateBlock(N * sizeof(T)));
    }
    void deallocate(T* Block, size_t N) noexcept { FreeBlock(Block, N * sizeof(T)); }

    template <class U> void construct(U* Item)
    {
        if constexpr (!(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>))
            ::new (static_cast<void*>(Item)) U();
    }
    template <class U, class... Args> void construct(U* Item, Args&&... Values)
    {
        ::new (static_cast<void*>(Item)) U(std::forward<Args>(Values)...);
    }

    friend bool operator==(const TUnfilledBlockAllocator&,
                           const TUnfilledBlockAllocator&) = default;
};

template <class T> using TUnfilledBlocks = std::vector<T, TUnfilledBlockAllocator<T>>;

}  // namespace graph3d::platform
