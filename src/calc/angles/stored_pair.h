#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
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

/// Writes `v` as head and tail and tells whether they give it back bit for
/// bit. v - head is exact in extended precision (at most 11 significant
/// bits), and a float holds it exactly when the last bit of v is within the
/// float range: for |v| from 2^-86 on. The test reads the head's exponent,
/// off the x87 unit: |head| from 2^-85 to below 2 always passes, +0 too; no
/// sine or cosine of the calculation's angles is smaller but zero, and its
/// zeros are +0 (-0 would come back as +0).
inline bool StoreValue(long double v, double& head, float& tail) {
    head = static_cast<double>(v);
    tail = static_cast<float>(v - static_cast<long double>(head));
    uint64_t bits;
    std::memcpy(&bits, &head, sizeof bits);
    const uint64_t exponent = bits >> 52 & 0x7FF;
    if (exponent - (1023 - 85) <= 85) return true;
    return v == 0 && !std::signbit(v);
}

}  // namespace stored_pair_detail

/// Writes the pair into `out`, or returns false when it may not give the
/// pair back bit for bit (a value below 2^-85 other than +0); `out` then
/// holds nothing usable.
inline bool StorePair(SinCosPair pair, StoredPair& out) {
    using stored_pair_detail::StoreValue;
    const bool sinExact = StoreValue(pair.sin, out.sinHead, out.sinTail);
    const bool cosExact = StoreValue(pair.cos, out.cosHead, out.cosTail);
    return sinExact & cosExact;
}

/// The pair as stored, or nothing when StorePair refuses it.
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
