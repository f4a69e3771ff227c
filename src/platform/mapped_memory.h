#pragma once

#include <cstddef>

namespace torv::platform {

/// `bytes` of zeroed memory straight from the system, backed by pages only
/// once they are touched, so that a large reservation costs what is used of
/// it; nullptr when it cannot be had. On Linux it asks for huge pages, which
/// spare the loops streaming through the memory most of their TLB misses.
void* MapMemory(std::size_t bytes);

/// Gives back what MapMemory(bytes) returned.
void UnmapMemory(void* memory, std::size_t bytes);

}  // namespace torv::platform
