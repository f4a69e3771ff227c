#pragma once

#include <cmath>
#include <optional>

#include "calc/trig/sincos.h"

namespace torv {

/// One sine/cosine pair as the angle tables keep it: each extended value as
/// the double nearest it and a float holding the rest exactly. It takes 24
/// bytes instead of the 32 of two long doubles, and a double load plus a
/// float added in extended precision is cheaper for the x87 unit than an
/// 80-bit load, which is what bounds the loops that read the tables.
struct StoredPair {
    double sinHead;
    double cosHead;
    float sinTail;
    float cosTail;
};
static_assert(sizeof(StoredPair) == 24);

namespace stored_pair_detail {

struct Split {
    double head;
    float tail;
};

/// v - head is exact in extended precision (at most 11 significant bits),
/// and a float holds it exactly when the last bit of v is within the float
/// range: for every |v| from 2^-86 on.
inline Split SplitValue(long double v) {
    const double head = static_cast<double>(v);
    return {head, static_cast<float>(v - head)};
}

/// The split of a sine or cosine gives `v` back bit for bit: |v| from 2^-86
/// to 1, or +0 (-0 would come back as +0). No sine or cosine of the
/// calculation's angles is that small but zero, and its zeros are +0.
inline bool SplitsExactly(long double v) {
    const long double magnitude = std::fabs(v);
    return (magnitude >= 0x1p-86L && magnitude <= 1) || (v == 0 && !std::signbit(v));
}

}  // namespace stored_pair_detail

/// Writes the pair into `out` field by field (a filling loop would stall on
/// a copy of the whole), or returns false when it cannot be stored exactly;
/// `out` then holds nothing usable.
inline bool StorePair(SinCosPair pair, StoredPair& out) {
    using namespace stored_pair_detail;
    const Split s = SplitValue(pair.sin);
    const Split c = SplitValue(pair.cos);
    out.sinHead = s.head;
    out.cosHead = c.head;
    out.sinTail = s.tail;
    out.cosTail = c.tail;
    return SplitsExactly(pair.sin) && SplitsExactly(pair.cos);
}

/// The pair as stored, or nothing when it cannot be stored exactly.
inline std::optional<StoredPair> StoredPairOf(SinCosPair pair) {
    StoredPair stored;
    if (!StorePair(pair, stored)) return std::nullopt;
    return stored;
}

/// The pair StoredPairOf was given, bit for bit.
inline SinCosPair LoadPair(const StoredPair& p) {
    return {static_cast<long double>(p.sinHead) + static_cast<long double>(p.sinTail),
            static_cast<long double>(p.cosHead) + static_cast<long double>(p.cosTail)};
}

}  // namespace torv
