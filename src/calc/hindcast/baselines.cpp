#include "calc/hindcast/baselines.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace torv {
namespace {

/// The periodogram's peaks refined at most.
constexpr std::size_t kCandidates = 16;

/// The periodogram at frequency f (cycles a day) of days measured from
/// the first: |Σ exp(2πi f t)|².
double Power(const std::vector<int32_t>& days, double f) {
    double re = 0;
    double im = 0;
    for (const int32_t t : days) {
        const double phase = 2 * std::numbers::pi * f * (t - days.front());
        re += std::cos(phase);
        im += std::sin(phase);
    }
    return re * re + im * im;
}

/// Alarms at `from` plus every multiple of `step`, rounded to days, that
/// fall from `first` to `last`, ascending and distinct.
std::vector<int32_t> Repeated(int32_t from, double step, int32_t first, int32_t last) {
    std::vector<int32_t> alarms;
    if (!(step > 0) || last < first) return alarms;
    for (int64_t k = std::max<int64_t>(1, static_cast<int64_t>((first - from) / step) - 1);; ++k) {
        const double at = std::round(from + static_cast<double>(k) * step);
        if (at > last) break;
        if (at < first) continue;
        const auto day = static_cast<int32_t>(at);
        if (alarms.empty() || alarms.back() != day) alarms.push_back(day);
    }
    return alarms;
}

std::vector<int32_t> Distinct(std::vector<int32_t> days) {
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

}  // namespace

std::optional<double> DominantPeriod(const std::vector<int32_t>& eventDays) {
    const std::vector<int32_t> days = Distinct(eventDays);
    if (days.size() < 3) return std::nullopt;
    const double span = days.back() - days.front();
    if (span < 4) return std::nullopt;
    // Frequencies from 2/span to 1/2 a day, four to a periodogram peak's
    // width (1/span), the power of each by a rotation per day: one complex
    // product per event and frequency instead of a sine and a cosine.
    const double step = 1 / (4 * span);
    const double low = 2 / span;
    const auto count = static_cast<std::size_t>((0.5 - low) / step) + 1;
    std::vector<double> power(count);
    std::vector<std::complex<double>> sum(count);
    for (const int32_t t : days) {
        const double phase = 2 * std::numbers::pi * (t - days.front());
        std::complex<double> at = std::polar(1.0, phase * low);
        const std::complex<double> turn = std::polar(1.0, phase * step);
        for (std::size_t i = 0; i < count; ++i) {
            sum[i] += at;
            at *= turn;
            // Kept on the unit circle against the products' drift.
            if (i % 64 == 63) at = std::polar(1.0, phase * (low + double(i + 1) * step));
        }
    }
    for (std::size_t i = 0; i < count; ++i) power[i] = std::norm(sum[i]);
    // The strongest local maxima, each refined on a grid ten times finer
    // across its neighbours; of those within 5% of the strongest, the lowest
    // frequency is the longest period.
    const double top = *std::max_element(power.begin(), power.end());
    std::vector<std::pair<double, std::size_t>> candidates;
    for (std::size_t i = 0; i < count; ++i) {
        const bool local =
            (i == 0 || power[i] >= power[i - 1]) && (i + 1 == count || power[i] >= power[i + 1]);
        if (local && power[i] >= 0.8 * top) candidates.emplace_back(power[i], i);
    }
    std::sort(candidates.rbegin(), candidates.rend());
    if (candidates.size() > kCandidates) candidates.resize(kCandidates);
    std::vector<std::pair<double, double>> refined;  // frequency, power
    for (const auto& [coarse, i] : candidates) {
        double f = low + double(i) * step;
        double p = coarse;
        for (int j = -10; j <= 10; ++j) {
            const double g = low + (double(i) + j / 10.0) * step;
            const double q = Power(days, g);
            if (g > 0 && q > p) {
                p = q;
                f = g;
            }
        }
        refined.emplace_back(f, p);
    }
    double strongest = 0;
    for (const auto& r : refined) strongest = std::max(strongest, r.second);
    double best = 0.5;
    for (const auto& [f, p] : refined) {
        if (p >= 0.95 * strongest) best = std::min(best, f);
    }
    return 1 / best;
}

std::vector<int32_t> RepeatPeriodAlarms(const std::vector<int32_t>& trainingDays, int32_t first,
                                        int32_t last) {
    const auto period = DominantPeriod(trainingDays);
    if (!period) return {};
    const int32_t lastEvent = *std::max_element(trainingDays.begin(), trainingDays.end());
    return Repeated(lastEvent, *period, first, last);
}

std::vector<int32_t> MeanRateAlarms(const std::vector<int32_t>& trainingDays, int32_t first,
                                    int32_t last) {
    if (trainingDays.size() < 2) return {};
    const auto [low, high] = std::minmax_element(trainingDays.begin(), trainingDays.end());
    const double interval =
        static_cast<double>(*high - *low) / static_cast<double>(trainingDays.size() - 1);
    // Rows all on one day give no interval: one alarm a day, at most.
    return Repeated(*high, std::max(interval, 1.0), first, last);
}

}  // namespace torv
