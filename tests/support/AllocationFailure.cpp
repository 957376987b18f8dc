// Replaces the two plain forms of operator new for the test programs. Each forwards to the
// definition the program would otherwise use (the next one in symbol lookup order), so
// that a sanitizer still sees every allocation as a new or a new[] of its own.

#include "support/AllocationFailure.h"

#include "LargeBlocks.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

namespace
{

struct TFailureState {
    bool Active = false;
    size_t MinBytes = 0;
    size_t Skip = 0;
    bool Failed = false;
};

thread_local TFailureState Failure;
thread_local const std::function<void(size_t)>* Watch = nullptr;
thread_local size_t WatchMinBytes = 0;
// Set while a forwarded call runs, so that a new[] implemented through new counts once.
thread_local bool Forwarding = false;

using TOperatorNew = void* (*)(size_t);

TOperatorNew Next(const char* Name)
{
    auto* Found = reinterpret_cast<TOperatorNew>(dlsym(RTLD_NEXT, Name));
    if (!Found) {
        std::fprintf(stderr, "AllocationFailure: %s not found\n", Name);
        std::abort();
    }
    return Found;
}

// Shows the allocation to the watch and fails it when its turn has come.
void Consider(size_t Size)
{
    if (Forwarding)
        return;
    if (Watch && Size >= WatchMinBytes)
        (*Watch)(Size);
    if (Failure.Active && !Failure.Failed && Size >= Failure.MinBytes) {
        if (Failure.Skip == 0) {
            Failure.Failed = true;
            throw std::bad_alloc();
        }
        --Failure.Skip;
    }
}

// The blocks the libraries map straight from the system count as allocations too.
const bool LargeBlocksChecked = [] {
    graph3d::platform::SetLargeBlockCheck(&Consider);
    return true;
}();

void* Allocate(size_t Size, TOperatorNew Real)
{
    Consider(Size);
    const bool Outer = !std::exchange(Forwarding, true);
    void* p = nullptr;
    try {
        p = Real(Size);
    } catch (...) {
        if (Outer)
            Forwarding = false;
        throw;
    }
    if (Outer)
        Forwarding = false;
    return p;
}

}  // namespace

void* operator new(size_t Size)
{
    static const TOperatorNew Real = Next("_Znwm");
    return Allocate(Size, Real);
}

void* operator new[](size_t Size)
{
    static const TOperatorNew Real = Next("_Znam");
    return Allocate(Size, Real);
}

TAllocationFailure::TAllocationFailure(size_t MinBytes, size_t Skip)
{
    Failure = TFailureState{true, MinBytes, Skip, false};
}

TAllocationFailure::~TAllocationFailure()
{
    Failure = TFailureState{};
}

bool TAllocationFailure::Failed() const
{
    return Failure.Failed;
}

TAllocationWatch::TAllocationWatch(size_t MinBytes, std::function<void(size_t)> Callback)
    : FWatch(std::move(Callback))
{
    Watch = &FWatch;
    WatchMinBytes = MinBytes;
}

TAllocationWatch::~TAllocationWatch()
{
    Watch = nullptr;
}
