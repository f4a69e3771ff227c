#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "calc/angles/stored_pair.h"
#include "calc/run/run_limits.h"

namespace torv {

/// Bins go into the tables in blocks of this many, the spectrum's blocks.
inline constexpr int kAngleBlock = 8;
static_assert(kBinCount % kAngleBlock == 0);
inline constexpr int kAngleBlockCount = kBinCount / kAngleBlock;

/// The sine/cosine pairs of one run's angles for a set of units (its input
/// rows, or its events) at every bin, so that each level reads a pair
/// instead of computing it again. Block by block, unit by unit, with a
/// block's 8 bins side by side: the spectrum of a block reads its memory in
/// order, and so does the synthesis of a chunk of units at a block's bins.
///
/// A view over memory the AngleStore holds. Bins are filled one block at a
/// time, and blocks may be filled by different threads at once.
class AngleTable {
public:
    /// Bytes a unit takes: its pairs at the 10000 bins.
    static constexpr std::size_t kUnitBytes = std::size_t{kBinCount} * sizeof(StoredPair);

    AngleTable();

    /// Holds `units` units at `memory` (room for units * kUnitBytes), every
    /// bin unfilled.
    void Assign(StoredPair* memory, int32_t units);

    int32_t Units() const { return units_; }
    std::size_t Bytes() const { return static_cast<std::size_t>(units_) * kUnitBytes; }

    /// Bin k (1..10000) holds every unit's pair, exactly.
    bool Usable(int k) const { return state_[static_cast<std::size_t>(k)] == kExact; }
    bool Filled(int k) const { return state_[static_cast<std::size_t>(k)] != kUnfilled; }
    /// Every bin of block `block` (bins 8 * block + 1 .. 8 * block + 8) is usable.
    bool BlockUsable(int block) const;
    /// Every bin of block `block` is filled.
    bool BlockFilled(int block) const;

    /// The pairs of block `block`: unit u's pair at bin 8 * block + 1 + lane
    /// is at [u * kAngleBlock + lane].
    const StoredPair* Block(int block) const {
        return memory_ + static_cast<std::size_t>(block) * BlockPairs();
    }

    /// Stores pairOf(u, k) for every unit u (0-based) at the bins k of block
    /// `block` whose lane bit is set in `lanes`. A bin whose pair cannot be
    /// stored exactly for some unit is filled but not usable.
    template <class PairOf>
    void FillBlock(int block, unsigned lanes, PairOf&& pairOf) {
        StoredPair* out = BlockToFill(block);
        const int first = block * kAngleBlock + 1;
        unsigned inexact = 0;
        for (int32_t u = 0; u < units_; ++u, out += kAngleBlock) {
            for (int lane = 0; lane < kAngleBlock; ++lane) {
                if (!(lanes >> lane & 1u)) continue;
                if (!StorePair(pairOf(u, first + lane), out[lane])) inexact |= 1u << lane;
            }
        }
        SetFilled(block, lanes, inexact);
    }

    /// For a loop that fills a block while it computes the pairs for its own
    /// use: where the pairs go (laid out as Block gives them), and then which
    /// lanes it filled and which of their pairs StorePair refused.
    StoredPair* BlockToFill(int block) {
        return memory_ + static_cast<std::size_t>(block) * BlockPairs();
    }
    void SetFilled(int block, unsigned lanes, unsigned inexact);

private:
    enum State : uint8_t { kUnfilled, kExact, kInexact };

    std::size_t BlockPairs() const { return static_cast<std::size_t>(units_) * kAngleBlock; }

    StoredPair* memory_ = nullptr;
    int32_t units_ = 0;
    /// Indexed by bin, 1..10000; one byte each, so that threads filling
    /// different blocks write different objects.
    std::vector<uint8_t> state_;
};

}  // namespace torv
