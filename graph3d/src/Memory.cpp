// The hint for large blocks; see Memory.h.

#include "Memory.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace graph3d
{

void PreferHugePages(void* Block, size_t Bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only whole huge pages inside the block are asked for; the ends keep small pages.
    constexpr uintptr_t Huge = uintptr_t{2} << 20;
    if (Bytes < 2 * Huge)
        return;
    const auto Start = reinterpret_cast<uintptr_t>(Block);
    const uintptr_t Begin = (Start + Huge - 1) & ~(Huge - 1);
    const uintptr_t End = (Start + Bytes) & ~(Huge - 1);
    if (End > Begin)
        madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_HUGEPAGE);
#else
    (void)Block;
    (void)Bytes;
#endif
}

}  // namespace graph3d
