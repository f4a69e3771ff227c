/*
 * Reserves and commits zeroed memory in one VirtualAlloc call. MEM_RELEASE frees the whole region,
 * so the byte count goes unused.
 */
#include <windows.h>

#include "platform/mapped_memory.h"

namespace torv::platform {

void* MapMemory(std::size_t bytes) {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void UnmapMemory(void* memory, std::size_t) {
    VirtualFree(memory, 0, MEM_RELEASE);
}

}  // namespace torv::platform
