#include <gtest/gtest.h>
#include <quadmath.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "calc/trig/sincos.h"

namespace torv {
namespace {

constexpr long double kPi = 0xC.90FDAA22168C235p-2L;
constexpr long double kTwoPi = 2.0L * kPi;
// Day indices of the first and last accepted dates, and a margin beyond both.
constexpr int32_t kFirstDay = -730458;
constexpr int32_t kLastDay = 2921600;
constexpr int32_t kFarDay = 3700000;

long double SpectrumAngle(int32_t d, int32_t k) {
    return ((static_cast<long double>(2 * d) * kPi) * k) / 10000.0L;
}

long double SynthesisAngle(int32_t d, int32_t b) {
    return ((static_cast<long double>(d) * kTwoPi) * b) / 10000.0L;
}

/// Error of `got` in units of the extended spacing at the exact value.
double UlpError(long double got, __float128 exact) {
    const __float128 diff = fabsq(static_cast<__float128>(got) - exact);
    if (exact == 0) {
        return diff == 0 ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(diff / ldexpq(1, ilogbq(exact) - 63));
}

/// Checks both kernels on each angle against the quad-precision functions of
/// the exact extended angle and keeps the worst case of each.
class KernelAccuracy {
public:
    void Check(long double theta, int64_t n) {
        __float128 s;
        __float128 c;
        sincosq(static_cast<__float128>(theta), &s, &c);
        Record(general_, SinCosGeneral(theta), s, c, theta, n);
        Record(grid_, SinCos(theta, n, TrigKernel::Fast), s, c, theta, n);
        ++count_;
    }

    void ExpectWithinOneUlp() const {
        EXPECT_GT(count_, 0);
        Expect("SinCosGeneral", general_);
        Expect("SinCosGrid", grid_);
    }

private:
    struct Worst {
        double ulps = 0;
        long double theta = 0;
        int64_t n = 0;
        bool cosine = false;
    };

    static void Record(Worst& w, SinCosPair got, __float128 s, __float128 c, long double theta,
                       int64_t n) {
        const double es = UlpError(got.sin, s);
        const double ec = UlpError(got.cos, c);
        // NaN errors must count as failures.
        if (!(es <= w.ulps) || !(ec <= w.ulps)) {
            w = {std::isnan(es) || std::isnan(ec) ? std::numeric_limits<double>::infinity()
                                                  : std::max(es, ec),
                 theta, n, !(es >= ec)};
        }
    }

    static void Expect(const char* kernel, const Worst& w) {
        char theta[64];
        quadmath_snprintf(theta, sizeof theta, "%.30Qg", static_cast<__float128>(w.theta));
        EXPECT_LE(w.ulps, 1.0) << kernel << " worst " << (w.cosine ? "cos" : "sin") << " at theta "
                               << theta << ", n " << w.n;
    }

    Worst general_;
    Worst grid_;
    int64_t count_ = 0;
};

class SinCosKernelsTest : public ::testing::Test {
protected:
    std::mt19937_64 rng_{20240611};
    KernelAccuracy accuracy_;

    int32_t Uniform(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
    }
};

// First use from several threads at once: every thread sees the finished table.
TEST_F(SinCosKernelsTest, FirstUseFromSeveralThreadsAgrees) {
    constexpr int kThreads = 4;
    constexpr int32_t kDays = 200;
    std::vector<std::vector<SinCosPair>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&results, t] {
            for (int32_t d = 1; d <= kDays; ++d) {
                results[t].push_back(SinCosGrid(SpectrumAngle(d, 3 + t), int64_t{d} * (3 + t)));
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        for (int32_t d = 1; d <= kDays; ++d) {
            const long double theta = SpectrumAngle(d, 3 + t);
            __float128 s;
            __float128 c;
            sincosq(static_cast<__float128>(theta), &s, &c);
            const SinCosPair& got = results[t][d - 1];
            ASSERT_LE(UlpError(got.sin, s), 1.0) << "thread " << t << " day " << d;
            ASSERT_LE(UlpError(got.cos, c), 1.0) << "thread " << t << " day " << d;
        }
    }
}

TEST_F(SinCosKernelsTest, SpectrumAnglesOfRealisticDays) {
    for (int i = 0; i < 300000; ++i) {
        const int32_t d = i % 4 == 0 ? Uniform(kFirstDay, kLastDay) : Uniform(0, 20000);
        const int32_t k = Uniform(1, 10000);
        accuracy_.Check(SpectrumAngle(d, k), int64_t{d} * k);
    }
    accuracy_.ExpectWithinOneUlp();
}

TEST_F(SinCosKernelsTest, SynthesisAnglesOfWindowDays) {
    for (int i = 0; i < 250000; ++i) {
        const int32_t d = i % 4 == 0 ? Uniform(kFirstDay, kLastDay) : Uniform(0, 200000);
        const int32_t b = Uniform(2, 9999);
        accuracy_.Check(SynthesisAngle(d, b), int64_t{d} * b);
    }
    accuracy_.ExpectWithinOneUlp();
}

// Small days give the smallest angles; far days the largest, beyond the last
// accepted date.
TEST_F(SinCosKernelsTest, EveryBinAtSmallAndExtremeDays) {
    const int32_t days[] = {-3, -1, 0, 1, 2, 3, 7, kFirstDay, kLastDay, -kFarDay, kFarDay};
    for (const int32_t d : days) {
        for (int32_t k = 1; k <= 10000; ++k) {
            accuracy_.Check(SpectrumAngle(d, k), int64_t{d} * k);
        }
    }
    for (int32_t k = 2; k <= 9999; ++k) {
        accuracy_.Check(SynthesisAngle(kFarDay, k), int64_t{kFarDay} * k);
    }
    accuracy_.ExpectWithinOneUlp();
}

// Grid points with a zero sine or cosine: the result is as small as the
// angle's own rounding, so it must be reduced to its last bit.
TEST_F(SinCosKernelsTest, GridPointsOnTheAxes) {
    const int32_t axisBins[] = {2500, 5000, 7500, 10000};
    for (int i = 0; i < 100000; ++i) {
        const int32_t d = i % 2 == 0 ? Uniform(1, 20000) : Uniform(-kFarDay, kFarDay);
        const int32_t k = i % 3 == 0 ? Uniform(1, 10000) : axisBins[i % 4];
        // Days that are multiples of 1250 reach the axes with every even bin.
        const int32_t day = i % 3 == 0 ? d / 1250 * 1250 : d;
        accuracy_.Check(SpectrumAngle(day, k), int64_t{day} * k);
        accuracy_.Check(SynthesisAngle(day, k), int64_t{day} * k);
    }
    accuracy_.ExpectWithinOneUlp();
}

// Angles moved off their grid point by up to the grid kernel's limit, where
// the eps^2 and eps^3 terms count, and just past it.
TEST_F(SinCosKernelsTest, AnglesOffTheirGridPoint) {
    std::uniform_real_distribution<long double> unit(1.0L, 2.0L);
    for (int i = 0; i < 60000; ++i) {
        const int32_t d = Uniform(-kFarDay, kFarDay);
        const int32_t b = Uniform(1, 10000);
        const long double offset = std::ldexp(unit(rng_), Uniform(-45, -20)) * (i % 2 ? 1 : -1);
        accuracy_.Check(SynthesisAngle(d, b) + offset, int64_t{d} * b);
    }
    accuracy_.ExpectWithinOneUlp();
}

// Arbitrary angles: the grid kernel is given the nearest grid index, which
// they are not close to, or a wrong one, and must fall back.
TEST_F(SinCosKernelsTest, ArbitraryAnglesOverTheWholeRange) {
    std::uniform_real_distribution<long double> whole(-0x1p25L, 0x1p25L);
    std::uniform_real_distribution<long double> unit(1.0L, 2.0L);
    for (int i = 0; i < 150000; ++i) {
        long double theta = whole(rng_);
        if (i % 2 == 1) {
            // Magnitudes spread over 2^-70..2^25.
            theta = std::ldexp(unit(rng_), Uniform(-70, 24)) * (i % 4 == 1 ? 1 : -1);
        }
        const int64_t nearest = std::llround(theta * (10000.0L / kTwoPi));
        accuracy_.Check(theta, i % 3 == 0 ? nearest + 1 : nearest);
    }
    accuracy_.ExpectWithinOneUlp();
}

// Extended values next to multiples of pi/2, where the reduction cancels.
TEST_F(SinCosKernelsTest, AnglesNextToMultiplesOfHalfPi) {
    const __float128 halfPi = acosq(0);
    for (int i = 0; i < 60000; ++i) {
        const int32_t q = i % 2 == 0 ? Uniform(1, 1000) : Uniform(1, 21000000);
        const long double nearest = static_cast<long double>(halfPi * q);
        long double theta = nearest;
        for (int step = Uniform(-3, 3); step != 0; step += step < 0 ? 1 : -1) {
            theta = std::nextafter(theta, step < 0 ? -INFINITY : INFINITY);
        }
        theta = i % 4 < 2 ? theta : -theta;
        accuracy_.Check(theta, std::llround(theta * (10000.0L / kTwoPi)));
    }
    // The extended values in [1, 2^25) closest to a multiple of pi/2, found by
    // a continued-fraction search: 2^-67.2 to 2^-64.9 away from q*pi/2.
    const long double hardest[] = {
        0x8CFA9DCCAE6CF42Cp-54L, 0x8CFA9DCCAE6CF42Cp-53L, 0xB0171B0E337B83EAp-46L,
        0xC84D32B0CE81B9F1p-42L, 0xFB53D14AA9C2F2C2p-61L, 0xD377ECB305A36E42p-53L,
        0xB3121EB865C14CF7p-57L, 0x8CFA9DCCAE6CF42Cp-52L, 0xC90FDAA22168C235p-63L,
        0xB039453FDA083137p-52L, 0xC84D32B0CE81B9F1p-41L,
    };
    for (const long double theta : hardest) {
        for (const long double t : {theta, -theta, std::nextafter(theta, 0.0L)}) {
            accuracy_.Check(t, std::llround(t * (10000.0L / kTwoPi)));
        }
    }
    accuracy_.ExpectWithinOneUlp();
}

TEST_F(SinCosKernelsTest, BeyondTheReductionRangeTheCLibraryAnswers) {
    // Called at run time: the compiler would fold sinl of a constant with
    // its own arithmetic, which need not be the C library's.
    long double (*volatile sinl)(long double) = ::sinl;
    long double (*volatile cosl)(long double) = ::cosl;
    const long double angles[] = {0x1p25L, -0x1p25L, 1e9L, -3e15L, 0x1p60L};
    for (const long double theta : angles) {
        const SinCosPair general = SinCosGeneral(theta);
        EXPECT_EQ(general.sin, sinl(theta));
        EXPECT_EQ(general.cos, cosl(theta));
        const SinCosPair grid = SinCosGrid(theta, std::llround(theta * (10000.0L / kTwoPi)));
        EXPECT_EQ(grid.sin, sinl(theta));
        EXPECT_EQ(grid.cos, cosl(theta));
    }
    const long double nonFinite[] = {INFINITY, -INFINITY, NAN};
    for (const long double theta : nonFinite) {
        EXPECT_TRUE(std::isnan(SinCosGeneral(theta).sin));
        EXPECT_TRUE(std::isnan(SinCosGrid(theta, 0).cos));
    }
}

TEST_F(SinCosKernelsTest, LibmKernelIsTheCLibrary) {
    for (int i = 0; i < 2000; ++i) {
        const int32_t d = Uniform(kFirstDay, kLastDay);
        const int32_t k = Uniform(1, 10000);
        const long double theta = SpectrumAngle(d, k);
        const SinCosPair p = SinCos(theta, int64_t{d} * k, TrigKernel::Libm);
        ASSERT_EQ(p.sin, sinl(theta)) << "d " << d << " k " << k;
        ASSERT_EQ(p.cos, cosl(theta)) << "d " << d << " k " << k;
    }
}

}  // namespace
}  // namespace torv
