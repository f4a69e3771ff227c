#include "calc/run/run_session.h"

#include <algorithm>

#include "calc/angles/angle_store.h"
#include "calc/base/x87_control.h"
#include "calc/parallel/phase_workers.h"
#include "calc/phases/level_cascade.h"
#include "calc/run/load_input.h"
#include "calc/store/work_store.h"

namespace torv {
namespace {

/// Builds the record of a run as it goes: each level's spectrum while it is
/// current, the rest once the run has ended. It fills a record nobody else
/// holds, reusing its storage: a fresh record's megabytes would cost page
/// faults worth several percent of a short run.
class RecordBuilder : public RunObserver {
public:
    RecordBuilder(std::shared_ptr<RunRecord> record, TrigKernel trig) : record_(std::move(record)) {
        record_->trig = trig;
    }

    /// The rows as the work storage holds them once the input is stored.
    void InputStored(const RunInput& input, const WorkStore& store) {
        std::vector<RecordedRow>& rows = record_->rows;
        rows.clear();
        rows.reserve(input.rows.size());
        for (int32_t r = 1; r <= store.InputCount; ++r) {
            rows.push_back({store.DayIndex[r], input.rows[static_cast<std::size_t>(r - 1)].dateTime,
                            store.Value[r]});
        }
    }

    void LevelSelected(int level, const WorkStore& store) override {
        RecordedLevel& out = record_->levels[static_cast<std::size_t>(level - 1)];
        // Index 0 of the work storage's bin arrays is never written: 0, as
        // the record's index 0 should be.
        out.cosSum.assign(store.CosSum.begin(), store.CosSum.begin() + kBinCount + 1);
        out.sinSum.assign(store.SinSum.begin(), store.SinSum.begin() + kBinCount + 1);
        out.amplitude.assign(store.Amplitude.begin(), store.Amplitude.begin() + kBinCount + 1);
        out.peakBins.assign(&store.PeakBin[1], &store.PeakBin[1] + store.PeakCount);
    }

    std::shared_ptr<RunRecord> Finish(const WorkStore& store) {
        RunRecord& r = *record_;
        r.completedAt = std::chrono::system_clock::now();
        r.endDate = store.EndDate();
        r.endDay = store.EndDay;
        r.threshold = store.Threshold;
        r.windowStart = store.WindowStart;
        const int64_t length = std::max<int64_t>(0, int64_t{store.EndDay} - store.WindowStart + 1);
        r.windowSynthesis.assign(store.DaySynthesis.begin(), store.DaySynthesis.begin() + length);
        r.events.resize(static_cast<std::size_t>(store.EventCount));
        for (int level = 1; level <= kLevelCount; ++level) {
            const double* values = store.LevelForecast.Row(level);
            for (int32_t p = 1; p <= store.EventCount; ++p) {
                r.events[static_cast<std::size_t>(p - 1)]
                    .levels[static_cast<std::size_t>(level - 1)] = values[p];
            }
        }
        for (int32_t p = 1; p <= store.EventCount; ++p) {
            RecordedEvent& e = r.events[static_cast<std::size_t>(p - 1)];
            e.day = static_cast<int32_t>(store.EventDay[p]);
            e.total = store.EventTotal[p];
        }
        return std::move(record_);
    }

    /// The record back, unpublished, after a run that did not end well.
    std::shared_ptr<RunRecord> Release() { return std::move(record_); }

private:
    std::shared_ptr<RunRecord> record_;
};

}  // namespace

struct RunSession::State {
    explicit State(const RunSessionOptions& options)
        : store(std::make_unique<WorkStore>()),
          workers(options.threads),
          angles(options.angleMemoryBytes),
          reuseLevels(options.reuseLevels) {
        context.trig = options.trig;
        control.cancelFlag = options.cancel;
        context.control = &control;
        context.workers = &workers;
        context.angles = &angles;
        // The first run's record gets storage made now, with the work storage,
        // rather than during the run.
        spare = std::make_shared<RunRecord>();
        for (RecordedLevel& level : spare->levels) {
            level.cosSum.resize(kBinCount + 1);
            level.sinSum.resize(kBinCount + 1);
            level.amplitude.resize(kBinCount + 1);
            level.peakBins.reserve(kPeakCapacity);
        }
    }

    // Some megabytes, so it lives on the heap like the rest.
    std::unique_ptr<WorkStore> store;
    PhaseWorkers workers;
    AngleStore angles;
    RunControl control;
    RunContext context;
    std::shared_ptr<const RunRecord> record;
    /// An earlier record kept for its storage; reused once nobody else holds it.
    std::shared_ptr<RunRecord> spare;
    bool recordIsLatest = true;
    bool reuseLevels = true;
    /// What the record's run computed from its rows alone; its spectra are
    /// the record's.
    LevelReuse reuse;

    /// Keeps what the completed run of `record` computed for the next runs
    /// on its rows.
    void KeepForReuse() {
        if (!reuseLevels) return;
        std::array<KnownSpectrum, kLevelCount> levels;
        for (int level = 1; level <= kLevelCount; ++level) {
            const RecordedLevel& l = record->Level(level);
            levels[level - 1] = {l.cosSum.data(), l.sinSum.data(), l.amplitude.data(),
                                 l.peakBins.data(), static_cast<int32_t>(l.peakBins.size())};
        }
        reuse.Keep(*store, levels);
    }
};

RunSession::RunSession(RunSessionOptions options) : state_(std::make_unique<State>(options)) {}

RunSession::~RunSession() = default;

void RunSession::Run(const RunInput& input, const PhaseRunner& runner) {
    State& s = *state_;
    s.control.Reset();
    s.recordIsLatest = false;
    // Only this session holds the spare (use_count 1), so no other thread can
    // be reading it.
    std::shared_ptr<RunRecord> storage =
        s.spare && s.spare.use_count() == 1 ? std::move(s.spare) : std::make_shared<RunRecord>();
    s.spare.reset();
    RecordBuilder builder(std::move(storage), s.context.trig);
    try {
        LoadRunInput(*s.store, input);
        builder.InputStored(input, *s.store);
        const LevelReuse* reuse = s.reuseLevels ? &s.reuse : nullptr;
        const std::function<void()> phases = [&] {
            UseCalculationControlWord();
            LevelCascade(*s.store, s.context, &builder, reuse);
        };
        if (runner) {
            runner(phases);
        } else {
            phases();
        }
    } catch (...) {
        s.spare = builder.Release();
        throw;
    }
    std::shared_ptr<const RunRecord> previous = std::move(s.record);
    s.record = builder.Finish(*s.store);
    s.recordIsLatest = true;
    s.KeepForReuse();
    // The previous record becomes the spare; whoever still shows it keeps it
    // unchanged, since a spare held elsewhere is never reused.
    s.spare = std::const_pointer_cast<RunRecord>(std::move(previous));
}

void RunSession::MarkRunFailed() {
    state_->recordIsLatest = false;
}

int32_t RunSession::EventCount() const {
    return state_->store->EventCount;
}

void RunSession::RequestCancel() {
    state_->control.cancelRequested.store(true);
}

RunProgress RunSession::Progress() const {
    return state_->control.Progress();
}

std::shared_ptr<const RunRecord> RunSession::Record() const {
    return state_->record;
}

bool RunSession::RecordIsLatest() const {
    return state_->recordIsLatest;
}

RunPhaseTimes RunSession::PhaseTimes() const {
    const PhaseClock& clock = state_->control.clock;
    auto seconds = [&](RunPhase phase) { return clock.Seconds(static_cast<int>(phase)); };
    return {clock.Seconds(PhaseClock::kAngles), seconds(RunPhase::Spectrum),
            seconds(RunPhase::WindowSynthesis), seconds(RunPhase::EventDetection),
            seconds(RunPhase::Residual),        seconds(RunPhase::LevelValues),
            seconds(RunPhase::Totals)};
}

std::size_t RunSession::AngleMemoryInUse() const {
    return state_->angles.BytesInUse();
}

std::size_t RunSession::ReuseMemoryInUse() const {
    return state_->reuse.ByteSize();
}

}  // namespace torv
