/*
 * Checks the spectrum phase and peak selection. It confirms that π and 2π share one rounded
 * significand, and that a sampled sinusoid peaks at its bin with every sum following the per-row
 * rounding formula. It also checks that flat inputs give equal amplitudes and no peak, which
 * amplitude patterns peak selection accepts, and what an overflowing amplitude leaves in the
 * stores. Each phase run on workers must leave the same bits as the run with a default context.
 */
#include "calc/phases/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "calc/base/constants.h"
#include "calc/base/errors.h"
#include "calc/parallel/phase_workers.h"
#include "phase_test_support.h"

namespace torv {
namespace {

using testing::Bits;
using testing::ExpectSameOverflowOnThreads;
using testing::ExpectSameStores;
using testing::SetInputs;

// The first eight bytes of a long double are read as the significand and the next two as sign and
// exponent, as in the x87 80-bit format.
struct ExtendedBits {
    uint64_t significand;
    uint16_t signAndExponent;
};

ExtendedBits BitsOf(long double v) {
    ExtendedBits b{};
    std::memcpy(&b.significand, &v, 8);
    std::memcpy(&b.signAndExponent, reinterpret_cast<const char*>(&v) + 8, 2);
    return b;
}

// The exponents differ by one, so kTwoPi is exactly twice kPi and angles built from either agree.
TEST(Constants, PiAndTwoPiShareTheRoundedSignificand) {
    EXPECT_EQ(BitsOf(kPi).significand, 0xC90FDAA22168C235u);
    EXPECT_EQ(BitsOf(kPi).signAndExponent, 0x4000);
    EXPECT_EQ(BitsOf(kTwoPi).significand, 0xC90FDAA22168C235u);
    EXPECT_EQ(BitsOf(kTwoPi).signAndExponent, 0x4001);
}

class SpectrumTest : public ::testing::Test {
protected:
    // Each test gets a fresh store; the default context runs the phase without workers.
    std::unique_ptr<WorkStore> store = std::make_unique<WorkStore>();
    RunContext ctx;
};

TEST_F(SpectrumTest, SinusoidOnItsInputDaysPeaksAtItsBinAndFollowsTheAngleFormula) {
    constexpr int kBin = 1234;
    std::vector<int32_t> days;
    std::vector<double> values;
    // Irregular days, so that no other bin aliases the sinusoid's on them.
    for (int i = 0; i < 30; ++i) {
        // Day 7 + 37i + (13i² mod 29); for i = 1 that is 57.
        days.push_back(7 + 37 * i + (i * i * 13) % 29);
        values.push_back(static_cast<double>(cosl(2 * kPi * days.back() * kBin / 10000)));
    }
    SetInputs(*store, days, values, 0, 0);
    Spectrum(*store, store->Value.data(), ctx);
    PeakSelection(*store);

    // Integer days cannot tell bin k from bin 10000 - k.
    int best = 2;
    for (int k = 2; k <= kBinCount - 1; ++k) {
        if (store->Amplitude[k] > store->Amplitude[best]) best = k;
    }
    EXPECT_TRUE(best == kBin || best == kBinCount - kBin)
        << best << " " << store->Amplitude[best] << " " << store->Amplitude[kBin];
    const int32_t* peaks = &store->PeakBin[1];
    // Bin 1234 must also be among the selected peaks.
    EXPECT_NE(std::find(peaks, peaks + store->PeakCount, kBin), peaks + store->PeakCount);

    // Each sum rounded to double per row, the angle formed as 2d * pi * k / 10000.
    for (int k : {1, 2, kBin, 5000, 9999, 10000}) {
        double c = 0, s = 0;
        for (int i = 1; i <= store->InputCount; ++i) {
            const long double theta =
                ((static_cast<long double>(2 * store->DayIndex[i]) * kPi) * k) / 10000.0L;
            c = static_cast<double>(cosl(theta) * store->Value[i] + c);
            s = static_cast<double>(sinl(theta) * store->Value[i] + s);
        }
        SCOPED_TRACE(k);
        EXPECT_EQ(Bits(store->CosSum[k]), Bits(c));
        EXPECT_EQ(Bits(store->SinSum[k]), Bits(s));
        EXPECT_EQ(Bits(store->Amplitude[k]),
                  Bits(static_cast<double>(sqrtl((long double)s * s + (long double)c * c))));
    }

    // The same rows on three workers must give the same stores, peaks included.
    PhaseWorkers workers(3);
    RunContext parallel{.workers = &workers};
    auto other = std::make_unique<WorkStore>();
    SetInputs(*other, days, values, 0, 0);
    Spectrum(*other, other->Value.data(), parallel);
    PeakSelection(*other);
    ExpectSameStores(*store, *other);
}

struct FlatCase {
    const char* name;
    std::vector<int32_t> days;
    std::vector<double> values;
};

// With all values 0 every sum is 0. With every row on day 0 the angle is 0 in every bin, so each
// cosine sum is the running sum of the values and each sine sum is 0.
TEST_F(SpectrumTest, ZeroValuesOrAllRowsOnDayZeroGiveEqualAmplitudesAndNoPeak) {
    const FlatCase cases[] = {
        {"all values 0", {5, 99, 1234}, {0.0, 0.0, 0.0}},
        {"all rows on day 0", {0, 0, 0, 0}, {0.1, 0.2, -0.7, 1e-3}},
    };
    for (const FlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetInputs(*store, c.days, c.values, 0, 0);
        // A stale count that the selection must reset to 0.
        store->PeakCount = 5;
        Spectrum(*store, store->Value.data(), ctx);
        PeakSelection(*store);
        long double sum = 0;
        // The expected sum is rounded to double after each value, as the phase does.
        for (double v : c.values) sum = static_cast<double>(v + sum);
        const double expected = static_cast<double>(sum);
        for (int k = 1; k <= kBinCount; ++k) {
            ASSERT_EQ(store->CosSum[k], expected) << k;
            ASSERT_EQ(store->SinSum[k], 0.0) << k;
            ASSERT_EQ(store->Amplitude[k], std::fabs(expected)) << k;
        }
        EXPECT_EQ(store->PeakCount, 0);
    }
}

struct PeakCase {
    const char* name;
    std::vector<std::pair<int, double>> amplitudes;  // all other bins 0
    std::vector<int32_t> peaks;
};

TEST(PeakSelection, StrictLocalMaximaOfBinsTwoTo9999Only) {
    const PeakCase cases[] = {
        {"plateau 1 3 3 1", {{100, 1}, {101, 3}, {102, 3}, {103, 1}}, {}},
        {"first and last possible peaks", {{2, 1}, {9999, 2}}, {2, 9999}},
        {"largest at bins 1 and 10000", {{1, 9}, {2, 4}, {9999, 4}, {10000, 9}}, {}},
        {"equal to one neighbour", {{50, 2}, {51, 2}, {53, 1}}, {53}},
        {"neighbours of each other", {{10, 1}, {11, 2}, {12, 3}, {13, 2}, {14, 5}}, {12, 14}},
    };
    auto store = std::make_unique<WorkStore>();
    // Negative sentinels in entries 1..20 show that selection writes only entries 1..PeakCount.
    for (int j = 1; j <= 20; ++j) store->PeakBin[j] = -j;
    for (const PeakCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(store->Amplitude.begin(), store->Amplitude.end(), 0.0);
        for (auto [bin, a] : c.amplitudes) store->Amplitude[bin] = a;
        const int32_t before = store->PeakCount;
        // Taken before each case, so entries past the new count must match what the previous case
        // left.
        std::vector<int32_t> stale(store->PeakBin.begin() + 1, store->PeakBin.begin() + 21);
        PeakSelection(*store);
        EXPECT_EQ(std::vector<int32_t>(store->PeakBin.begin() + 1,
                                       store->PeakBin.begin() + 1 + store->PeakCount),
                  c.peaks);
        // Entries beyond the new count are left as they were.
        for (int j = store->PeakCount + 1; j <= std::max(before, 20); ++j) {
            EXPECT_EQ(store->PeakBin[j], stale[j - 1]) << j;
        }
    }
}

// Rows of opposite sign one day apart: the amplitude 2|a|sin(theta/2) leaves
// the double range from some middle bin on, while the sums stay finite.
TEST(SpectrumOverflow, LeavesTheBinsBeforeTheFailingOneForAnyThreadCount) {
    // Amplitude_k is 2·1e308·|sin(πk/10000)|, which exceeds the largest double once the sine
    // passes about 0.899, near bin 3560. The cosine sum there is about 1.62e308, still finite.
    const std::vector<int32_t> days = {0, 1};
    const std::vector<double> values = {1e308, -1e308};
    // Markers −k, k and 0.5k make every bin the phase wrote stand out.
    auto prepare = [&] {
        auto store = std::make_unique<WorkStore>();
        SetInputs(*store, days, values, 0, 0);
        for (int k = 1; k <= kBinCount; ++k) {
            store->CosSum[k] = -k;
            store->SinSum[k] = k;
            store->Amplitude[k] = 0.5 * k;
        }
        return store;
    };
    auto sequential = prepare();
    RunContext ctx;
    EXPECT_THROW(Spectrum(*sequential, sequential->Value.data(), ctx), OverflowError);

    // The first bin still holding its 0.5k marker is the one whose amplitude overflowed.
    int failing = 1;
    while (sequential->Amplitude[failing] != 0.5 * failing) ++failing;
    EXPECT_GT(failing, 1000);
    EXPECT_LT(failing, 9000);
    for (int k = 1; k < failing; ++k) {
        const long double s = sequential->SinSum[k], c = sequential->CosSum[k];
        ASSERT_EQ(sequential->Amplitude[k], static_cast<double>(sqrtl(s * s + c * c))) << k;
    }
    // The failing bin's sums were stored; only its amplitude overflowed.
    EXPECT_EQ(sequential->CosSum[failing],
              static_cast<double>(1e308 - 1e308 * cosl(2 * kPi * failing / 10000)));
    for (int k = failing + 1; k <= kBinCount; ++k) {
        ASSERT_EQ(sequential->CosSum[k], -k);
        ASSERT_EQ(sequential->SinSum[k], k);
        ASSERT_EQ(sequential->Amplitude[k], 0.5 * k);
    }

    // On 2, 3 and 5 workers the spectrum must fail at the same bin and leave the same stores.
    ExpectSameOverflowOnThreads(*sequential, prepare, [](WorkStore& store, const RunContext& ctx) {
        Spectrum(store, store.Value.data(), ctx);
    });
}

}  // namespace
}  // namespace torv
