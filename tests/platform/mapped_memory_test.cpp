/*
 * Tests MapMemory and UnmapMemory. Each size must give a page-aligned, zeroed, writable block,
 * checked at its first, middle and last byte. A request near the size of the whole address space
 * must return nullptr.
 */
#include "platform/mapped_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace torv::platform {
namespace {

TEST(MapMemory, ZeroedWritableAndGivenBack) {
    // More than a huge page, and not a whole number of pages.
    for (const std::size_t bytes :
         {std::size_t{3}, std::size_t{4096 * 3 + 17}, std::size_t{(5 << 20) + 123}}) {
        SCOPED_TRACE(bytes);
        auto* memory = static_cast<unsigned char*>(MapMemory(bytes));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 4096, 0u);
        for (const std::size_t at : {std::size_t{0}, bytes / 2, bytes - 1}) {
            EXPECT_EQ(memory[at], 0);
            memory[at] = 0xA5;
            EXPECT_EQ(memory[at], 0xA5);
        }
        UnmapMemory(memory, bytes);
    }
}

TEST(MapMemory, MoreThanTheAddressSpaceIsRefused) {
    // On a 64-bit size_t this is 2^64 minus 4096: a whole number of pages, and more than can be
    // mapped.
    EXPECT_EQ(MapMemory(~std::size_t{0} - 4095), nullptr);
}

}  // namespace
}  // namespace torv::platform
