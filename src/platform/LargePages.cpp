/*
 * Advises huge pages for the 2 MiB-aligned middle of a buffer.
 */
#include "platform/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

void AskForLargePages(char* buffer, std::size_t size) {
    constexpr uintptr_t kLargePage = 2 * 1024 * 1024;
    // Start rounds up, end down; partial large pages at either end stay small.
    const auto begin = (reinterpret_cast<uintptr_t>(buffer) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(buffer) + size) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
