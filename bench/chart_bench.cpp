// How fast the chart window redraws the Forecast view of the longest run:
// a 200000-day window with thousands of events, drawn whole and zoomed in,
// panned and zoomed as the mouse does, and the tooltip's search. Runs
// offscreen unless a platform is chosen (QT_QPA_PLATFORM=xcb under X).

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QTest>
#include <cmath>
#include <memory>
#include <numbers>

#include "calc/base/run_limits.h"
#include "calc/run/run_record.h"
#include "chart/chart_window.h"
#include "chart/forecast_plot.h"

namespace {

using namespace torv;

constexpr int kHistoryDays = 20000;
constexpr int kRows = 2000;
constexpr double kThreshold = 6;

/// A run as the calculation would record it, made by hand: a history of
/// kRows rows, the longest window, its events the maxima above kThreshold,
/// and a level-1 spectrum of a few peaks for the history fit.
std::shared_ptr<const RunRecord> LongestRun() {
    auto record = std::make_shared<RunRecord>();
    RunRecord& r = *record;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto noise = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    };
    const auto wave = [](double day) {
        const double tau = 2 * std::numbers::pi;
        return 5 * std::sin(tau * day / 365.25) + 3 * std::sin(tau * day / 29.5) +
               2 * std::sin(tau * day / 7.3);
    };
    for (int i = 0; i < kRows; ++i) {
        const int32_t day = -kHistoryDays + i * (kHistoryDays / kRows);
        r.rows.push_back({day, day + kDayEpoch, 20 + wave(day) + 4 * noise()});
    }
    r.windowStart = r.rows.back().dayIndex;
    r.windowSynthesis.resize(kWindowCapacity);
    for (int i = 0; i < kWindowCapacity; ++i) {
        r.windowSynthesis[static_cast<std::size_t>(i)] = wave(r.windowStart + i) + 3 * noise();
    }
    r.endDay = r.WindowEnd();
    r.endDate = r.endDay + kDayEpoch;
    r.threshold = kThreshold;
    const std::vector<double>& w = r.windowSynthesis;
    for (std::size_t i = 1; i + 1 < w.size(); ++i) {
        if (w[i] <= kThreshold || w[i] <= w[i - 1] || w[i] <= w[i + 1]) continue;
        RecordedEvent event;
        event.day = r.windowStart + static_cast<int32_t>(i);
        for (int level = 1; level <= kLevelCount; ++level) {
            event.levels[static_cast<std::size_t>(level - 1)] =
                level == 1 ? w[i] : w[i] * noise() / level;
            event.total += event.Level(level);
        }
        r.events.push_back(event);
    }
    for (RecordedLevel& level : r.levels) {
        level.cosSum.assign(kBinCount + 1, 0);
        level.sinSum.assign(kBinCount + 1, 0);
        level.amplitude.assign(kBinCount + 1, 0);
        for (int32_t bin = 30; bin < kBinCount; bin += 250) {
            level.peakBins.push_back(bin);
            level.cosSum[static_cast<std::size_t>(bin)] = noise();
            level.sinSum[static_cast<std::size_t>(bin)] = noise();
            level.amplitude[static_cast<std::size_t>(bin)] = 1;
        }
    }
    return record;
}

/// The chart window at a usual size, showing the longest run with its
/// history fit drawn.
struct Window {
    std::shared_ptr<const RunRecord> record = LongestRun();
    ChartWindow chart{RegionalSettings{}};
    QCustomPlot* plot;

    Window() {
        chart.resize(1280, 800);
        chart.show();
        chart.showRecord(record, true);
        if (!QTest::qWaitFor([this] { return chart.forecast()->hasHistoryFit(); }, 60000))
            qWarning("the history fit did not finish within a minute");
        plot = chart.forecast()->plot();
        plot->replot(QCustomPlot::rpImmediateRefresh);
    }
    void showDays(double days) {
        const double centre = record->windowStart + kWindowCapacity / 2.0;
        plot->xAxis->setRange(centre - days / 2, centre + days / 2);
    }
};

// Made on first use, gone before the application.
std::unique_ptr<Window> theWindow;

Window& TheWindow() {
    if (!theWindow) theWindow = std::make_unique<Window>();
    return *theWindow;
}

void Label(benchmark::State& state) {
    state.SetLabel(std::to_string(TheWindow().record->events.size()) + " events");
}

// Redraw with state.range(0) days of the window in view.
void BM_ForecastRedraw(benchmark::State& state) {
    Window& w = TheWindow();
    w.showDays(static_cast<double>(state.range(0)));
    for (auto _ : state) w.plot->replot(QCustomPlot::rpImmediateRefresh);
    Label(state);
}
BENCHMARK(BM_ForecastRedraw)
    ->Arg(kWindowCapacity + kHistoryDays)
    ->Arg(20000)
    ->Arg(365)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A drag across the whole run: each step moves the view by 1% and redraws.
void BM_ForecastPan(benchmark::State& state) {
    Window& w = TheWindow();
    w.showDays(kWindowCapacity);
    double step = kWindowCapacity / 100.0;
    for (auto _ : state) {
        if (w.plot->xAxis->range().upper > w.record->WindowEnd() ||
            w.plot->xAxis->range().lower < w.record->rows.front().dayIndex) {
            step = -step;
        }
        w.plot->xAxis->moveRange(step);
        w.plot->replot(QCustomPlot::rpImmediateRefresh);
    }
    Label(state);
}
BENCHMARK(BM_ForecastPan)->Unit(benchmark::kMillisecond)->UseRealTime();

// Wheel steps in and out around the middle.
void BM_ForecastWheelZoom(benchmark::State& state) {
    Window& w = TheWindow();
    w.showDays(kWindowCapacity);
    int steps = 0;
    for (auto _ : state) {
        const double factor = (steps++ / 20) % 2 == 0 ? 0.85 : 1 / 0.85;
        w.plot->xAxis->scaleRange(factor);
        w.plot->replot(QCustomPlot::rpImmediateRefresh);
    }
    Label(state);
}
BENCHMARK(BM_ForecastWheelZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tooltip's search for the point nearest to the pointer, whole view.
void BM_ForecastTooltip(benchmark::State& state) {
    Window& w = TheWindow();
    w.showDays(kWindowCapacity + kHistoryDays);
    w.plot->replot(QCustomPlot::rpImmediateRefresh);
    const QPointF centre = w.plot->axisRect()->center();
    for (auto _ : state) benchmark::DoNotOptimize(w.chart.forecast()->tipText(centre));
    Label(state);
}
BENCHMARK(BM_ForecastTooltip)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new run shown: every view filled from the record, the Forecast redrawn.
void BM_ShowRecord(benchmark::State& state) {
    Window& w = TheWindow();
    const std::shared_ptr<const RunRecord> runs[] = {std::make_shared<const RunRecord>(*w.record),
                                                     w.record};
    int run = 0;
    for (auto _ : state) {
        w.chart.showRecord(runs[run++ % 2], true);
        w.plot->replot(QCustomPlot::rpImmediateRefresh);
    }
    Label(state);
}
BENCHMARK(BM_ShowRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWindow.reset();
    return 0;
}
