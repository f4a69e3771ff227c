/*
 * Maps anonymous, private, zero-filled pages with MAP_NORESERVE, so no swap is set aside. The
 * huge-page advice is only a hint, and its result is ignored.
 */
#include <sys/mman.h>

#include "platform/mapped_memory.h"

namespace torv::platform {

void* MapMemory(std::size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

void UnmapMemory(void* memory, std::size_t bytes) {
    munmap(memory, bytes);
}

}  // namespace torv::platform
