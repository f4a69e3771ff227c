#pragma once

#include <cstdint>
#include <vector>

#include "calc/angles/synthesis_angle.h"
#include "calc/base/run_context.h"
#include "calc/store/work_store.h"

namespace torv {

class AngleTable;

/// The current level's peak components at day d, divided by PeakCount, in
/// extended precision; callers decide where it is rounded. Throws
/// InvalidOpError when the level has no peak (0 / 0) and OverflowError when
/// the running sum leaves the double range. Writes no store.
long double Synthesis(const WorkStore& store, int32_t day, TrigKernel trig = TrigKernel::Libm);

/// The same for a day held as a double with a whole value (an event day):
/// bit for bit the result of the integer form.
long double Synthesis(const WorkStore& store, double day, TrigKernel trig = TrigKernel::Libm);

/// Synthesis at one day in either form.
long double Synthesis(const WorkStore& store, SynthesisDay day, TrigKernel trig);

/// The same for a level given by its `peakCount` peak bins (peakBins[0..],
/// in increasing order) and its sums indexed by bin.
long double SynthesisOfLevel(const int32_t* peakBins, int32_t peakCount, const double* sinSum,
                             const double* cosSum, SynthesisDay day, TrigKernel trig);

/// The most days SynthesisBatch evaluates together.
inline constexpr int kSynthesisBatch = 4;

/// Synthesis at `count` (1..kSynthesisBatch) days at once into `results`.
/// Each day's running sum is a serial chain of roundings; the days' chains
/// are independent, so together they overlap. Each day still sums its peaks
/// in increasing j: every value is Synthesis's. Raises nothing: returns false,
/// with `results` unspecified, when there is no peak or a running sum left the
/// double range; Synthesis of the days one by one then raises the error.
bool SynthesisBatch(const WorkStore& store, const SynthesisDay* days, int count, TrigKernel trig,
                    long double* results);

/// The most days SynthesisChunk evaluates together: enough that each peak's
/// pairs of a chunk are read from a table as one run of memory.
inline constexpr int kSynthesisChunk = 64;

/// SynthesisBatch for up to kSynthesisChunk days that are the units
/// firstUnit.. of `table` (input rows or events, 0-based): the pairs of the
/// units the table holds are read from it at the bins it has, the others
/// computed. Every value is Synthesis's.
bool SynthesisChunk(const WorkStore& store, const SynthesisDay* days, int count,
                    const AngleTable& table, int64_t firstUnit, TrigKernel trig,
                    long double* results);

/// Sets WindowStart to DayIndex[InputCount], clears all of DaySynthesis and
/// fills it with the rounded Synthesis of every day of the ForecastWindow.
/// On a failure the days before the failing one hold their values and the rest
/// stay 0, as if the days had been computed in order.
/// `known`, when given, holds the synthesis of the window's first days as
/// computing them gives it; only the days after them are computed.
void WindowSynthesis(WorkStore& store, const RunContext& ctx,
                     const std::vector<double>* known = nullptr);

/// Lists the inner days of the window WindowSynthesis filled whose DaySynthesis is a strict local
/// maximum above Threshold in EventDay and LevelForecast row 1, and counts them in EventCount; both
/// stores are cleared first.
void EventDetection(WorkStore& store);

}  // namespace torv
