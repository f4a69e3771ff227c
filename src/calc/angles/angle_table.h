#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "calc/angles/stored_pair.h"
#include "calc/base/run_limits.h"

namespace torv {

/// The spectrum's blocks of bins, the blocks of the rows table.
inline constexpr int kAngleBlock = 8;
static_assert(kBinCount % kAngleBlock == 0);

/// The sine/cosine pairs of one run's angles for a set of units (its input
/// rows, or its events) at every bin, so that each level reads a pair
/// instead of computing it again. Block by block of bins, unit by unit, with
/// a block's bins side by side. The rows table has the spectrum's blocks of
/// 8, so that the spectrum of a block reads its memory in order; the events
/// table blocks of 1, so that the synthesis of a chunk of events at a bin
/// does.
///
/// A view over memory the AngleStore holds. Bins are filled a block at a
/// time, and different blocks may be filled by different threads at once.
class AngleTable {
public:
    /// Bytes a unit takes: its pairs at the 10000 bins.
    static constexpr std::size_t kUnitBytes = std::size_t{kBinCount} * sizeof(StoredPair);

    AngleTable();

    /// Holds `units` units at `memory` (room for units * kUnitBytes) in
    /// blocks of `blockBins` bins (1 or kAngleBlock), every bin unfilled.
    void Assign(StoredPair* memory, int32_t units, int blockBins);

    int32_t Units() const { return units_; }
    std::size_t Bytes() const { return static_cast<std::size_t>(units_) * kUnitBytes; }
    int BlockBins() const { return blockBins_; }

    /// Bin k (1..10000) holds every unit's pair, exactly.
    bool Usable(int k) const { return state_[static_cast<std::size_t>(k)] == kExact; }
    bool Filled(int k) const { return state_[static_cast<std::size_t>(k)] != kUnfilled; }
    /// Every bin of block `block` (bins BlockBins() * block + 1 ..) is usable.
    bool BlockUsable(int block) const;
    /// Every bin of block `block` is filled.
    bool BlockFilled(int block) const;

    /// The pairs of block `block`: unit u's pair at bin BlockBins() * block +
    /// 1 + lane is at [u * BlockBins() + lane].
    const StoredPair* Block(int block) const {
        return memory_ + static_cast<std::size_t>(block) * BlockPairs();
    }
    /// Unit `unit`'s pair at bin k; the next unit's is BlockBins() pairs on.
    const StoredPair* PairAt(int k, int64_t unit) const {
        return Block((k - 1) / blockBins_) + unit * blockBins_ + (k - 1) % blockBins_;
    }

    /// Stores pairOf(u, k) for every unit u (0-based) at the bins k of block
    /// `block` whose lane bit is set in `lanes`. A bin whose pair StorePair
    /// refuses for some unit is filled but not usable.
    template <class PairOf>
    void FillBlock(int block, unsigned lanes, PairOf&& pairOf) {
        StoredPair* out = BlockToFill(block);
        const int first = block * blockBins_ + 1;
        unsigned inexact = 0;
        for (int32_t u = 0; u < units_; ++u, out += blockBins_) {
            for (int lane = 0; lane < blockBins_; ++lane) {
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

    std::size_t BlockPairs() const { return static_cast<std::size_t>(units_) * blockBins_; }

    StoredPair* memory_ = nullptr;
    int32_t units_ = 0;
    int blockBins_ = kAngleBlock;
    /// Indexed by bin, 1..10000; one byte each, so that threads filling
    /// different blocks write different objects.
    std::vector<uint8_t> state_;
};

}  // namespace torv
