#include "chart/chart_tickers.h"

#include <cmath>

#include "calc/base/run_limits.h"
#include "chart/chart_text.h"
#include "text/calendar.h"

namespace torv {

namespace {

/// The date of the day index the tick at `day` falls in, in the calendar
/// the labels are written in.
CivilDate DateOfDay(double day) {
    return DateFromDayNumber(static_cast<int64_t>(std::floor(day)) +
                             static_cast<int64_t>(kDayEpoch));
}

double DayOfDate(const CivilDate& date) {
    return static_cast<double>(DayNumberFromDate(date)) - kDayEpoch;
}

/// Day 0 (5 December 2000) is a Tuesday: weekly ticks fall on Mondays.
constexpr double kMondayOrigin = 6;
/// Room for one date label and the gap to the next.
constexpr int kPixelsPerDateTick = 120;
/// Enough ticks for any range the step is chosen for; guards the loops.
constexpr int kMaxTicks = 1000;

}  // namespace

DateTicker::DateTicker(RegionalSettings settings, const QCustomPlot* plot)
    : settings_(std::move(settings)), plot_(plot) {}

double DateTicker::LengthInDays(Step step) {
    switch (step.unit) {
        case Unit::Day:
            return step.count;
        case Unit::Month:
            return step.count * 30.436875;
        case Unit::Year:
            return step.count * 365.2425;
    }
    return step.count;
}

double DateTicker::getTickStep(const QCPRange& range) {
    static constexpr Step kSteps[] = {{Unit::Day, 1},     {Unit::Day, 2},     {Unit::Day, 7},
                                      {Unit::Day, 14},    {Unit::Month, 1},   {Unit::Month, 2},
                                      {Unit::Month, 3},   {Unit::Month, 6},   {Unit::Year, 1},
                                      {Unit::Year, 2},    {Unit::Year, 5},    {Unit::Year, 10},
                                      {Unit::Year, 20},   {Unit::Year, 50},   {Unit::Year, 100},
                                      {Unit::Year, 200},  {Unit::Year, 500},  {Unit::Year, 1000},
                                      {Unit::Year, 2000}, {Unit::Year, 5000}, {Unit::Year, 10000}};
    // The plot's viewport is the size being drawn, on screen or in a picture.
    const int ticks = std::max(2, plot_->viewport().width() / kPixelsPerDateTick);
    const double target = std::max(1.0, range.size() / ticks);
    // The step nearest to the wanted one on a logarithmic scale.
    Step best = kSteps[0];
    double bestDistance = INFINITY;
    for (const Step& step : kSteps) {
        const double distance = std::abs(std::log(LengthInDays(step) / target));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = step;
        }
    }
    step_ = best;
    return LengthInDays(best);
}

int DateTicker::getSubTickCount(double) {
    const int n = step_.count;
    switch (step_.unit) {
        case Unit::Day:
            return n <= 7 ? n - 1 : 1;
        case Unit::Month:
            return n - 1;
        case Unit::Year: {
            if (n == 1) return 3;
            int mantissa = n;
            while (mantissa % 10 == 0) mantissa /= 10;
            return mantissa == 1 ? 9 : mantissa == 2 ? 1 : 4;
        }
    }
    return 0;
}

QString DateTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    return DayText(static_cast<int32_t>(std::lround(tick)), settings_);
}

QVector<double> DateTicker::createTickVector(double, const QCPRange& range) {
    QVector<double> ticks;
    const int n = step_.count;
    if (step_.unit == Unit::Day) {
        const double origin = n >= 7 ? kMondayOrigin : 0;
        double tick = std::floor((range.lower - origin) / n) * n + origin;
        for (; tick <= range.upper + n && ticks.size() < kMaxTicks; tick += n) ticks.append(tick);
        return ticks;
    }
    const CivilDate first = DateOfDay(range.lower);
    if (step_.unit == Unit::Month) {
        // Months counted from January of year 0, so steps line up with years.
        const int64_t start = FloorDiv(int64_t{first.year} * 12 + first.month - 1, n) * n;
        for (int64_t m = start; ticks.size() < kMaxTicks; m += n) {
            const int64_t year = FloorDiv(m, 12);
            const double tick =
                DayOfDate({static_cast<int>(year), static_cast<int>(m - year * 12) + 1, 1});
            ticks.append(tick);
            if (tick > range.upper) break;
        }
        return ticks;
    }
    for (int64_t year = FloorDiv(first.year, n) * n; ticks.size() < kMaxTicks; year += n) {
        const double tick = DayOfDate({static_cast<int>(year), 1, 1});
        ticks.append(tick);
        if (tick > range.upper) break;
    }
    return ticks;
}

template <class Base>
QString SeparatorTicker<Base>::getTickLabel(double tick, const QLocale&, QChar formatChar,
                                            int precision) {
    return WithDecimalSeparator(Base::getTickLabel(tick, QLocale::c(), formatChar, precision),
                                settings_);
}

template class SeparatorTicker<QCPAxisTicker>;
template class SeparatorTicker<QCPAxisTickerLog>;

}  // namespace torv
