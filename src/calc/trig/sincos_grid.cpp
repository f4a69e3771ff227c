/*
 * Builds the sine and cosine of the 10000 grid angles in quad precision and splits each value into
 * a double head and a double tail. The table is built once, and SinCosGrid and the loops that call
 * SinCosOnGrid directly both read it. A namespace-scope pointer fetches it during static
 * initialization.
 */
#include "calc/trig/sincos_grid.h"

#include <quadmath.h>

#include <cstdint>

#include "calc/trig/sincos.h"

namespace torv {

namespace {

struct GridTable {
    GridEntry entry[grid::kGridSize];

    GridTable() {
        using namespace grid;
        // Summing the three parts in quad gives the step to quad rounding.
        const __float128 step = (static_cast<__float128>(kStep1) + kStep2) + kStep3;
        for (int64_t j = 0; j < kGridSize; ++j) {
            __float128 s;
            __float128 c;
            sincosq(step * static_cast<__float128>(j), &s, &c);
            GridEntry& e = entry[j];
            e.sinHead = static_cast<double>(s);
            // The tail holds what the double head lost, so head plus tail carries about 106 bits.
            e.sinTail = static_cast<double>(s - e.sinHead);
            e.cosHead = static_cast<double>(c);
            e.cosTail = static_cast<double>(c - e.cosHead);
        }
    }
};

[[gnu::noinline, gnu::cold]] const GridTable* BuildTable() {
    static const GridTable table;
    return &table;
}

}  // namespace

const GridEntry* GridEntries() {
    static const GridTable* const table = BuildTable();
    return table->entry;
}

namespace {
// Built while the program starts, so that no run pays for it.
[[maybe_unused]] const GridEntry* const kBuiltAtStart = GridEntries();
}  // namespace

SinCosPair SinCosGrid(long double theta, int64_t n) {
    return SinCosOnGrid(theta, n, GridEntries());
}

}  // namespace torv
