/*
 * Keeps one state byte per bin beside the pair memory. Assign resets the states, and the block
 * queries and SetFilled turn a block number into its run of bins.
 */
#include "calc/angles/angle_table.h"

#include <algorithm>

namespace torv {

// The vector has one more entry than there are bins, so bins 1..kBinCount index state_ directly.
AngleTable::AngleTable() : state_(kBinCount + 1, kUnfilled) {}

void AngleTable::Assign(StoredPair* memory, int32_t units, int blockBins) {
    memory_ = memory;
    units_ = memory ? std::max(units, 0) : 0;
    blockBins_ = blockBins;
    std::fill(state_.begin(), state_.end(), kUnfilled);
}

bool AngleTable::BlockUsable(int block) const {
    // Block 2 with blocks of 8 covers bins 17 to 24.
    const int first = block * blockBins_ + 1;
    for (int k = first; k < first + blockBins_; ++k) {
        if (!Usable(k)) return false;
    }
    return true;
}

bool AngleTable::BlockFilled(int block) const {
    const int first = block * blockBins_ + 1;
    for (int k = first; k < first + blockBins_; ++k) {
        if (!Filled(k)) return false;
    }
    return true;
}

void AngleTable::SetFilled(int block, unsigned lanes, unsigned inexact) {
    const int first = block * blockBins_ + 1;
    for (int lane = 0; lane < blockBins_; ++lane) {
        if (lanes >> lane & 1u) {
            state_[static_cast<std::size_t>(first + lane)] =
                inexact >> lane & 1u ? kInexact : kExact;
        }
    }
}

}  // namespace torv
