#include "calc/run/run_session.h"

#include <algorithm>

#include "calc/parallel/phase_workers.h"
#include "calc/phases/run_driver.h"
#include "calc/store/work_store.h"

namespace torv {
namespace {

/// Builds the record of a run as it goes: each level's spectrum while it is
/// current, the rest once the run has ended.
class RecordBuilder : public RunObserver {
public:
    RecordBuilder(const TextContext& text, TrigKernel trig)
        : record_(std::make_shared<RunRecord>()) {
        record_->settings = text.settings;
        record_->trig = trig;
        for (RecordedLevel& level : record_->levels) {
            level.cosSum.resize(kBinCount + 1);
            level.sinSum.resize(kBinCount + 1);
            level.amplitude.resize(kBinCount + 1);
            level.peakBins.reserve(kPeakCapacity);
        }
    }

    void RowRead(int32_t row, double dateTime, const WorkStore& store) override {
        if (row == 1) record_->rows.reserve(static_cast<std::size_t>(store.InputCount));
        record_->rows.push_back({store.DayIndex[row], dateTime, store.Value[row]});
    }

    void LevelSelected(int level, const WorkStore& store) override {
        RecordedLevel& out = record_->levels[static_cast<std::size_t>(level - 1)];
        std::copy_n(&store.CosSum[1], kBinCount, out.cosSum.begin() + 1);
        std::copy_n(&store.SinSum[1], kBinCount, out.sinSum.begin() + 1);
        std::copy_n(&store.Amplitude[1], kBinCount, out.amplitude.begin() + 1);
        out.peakBins.assign(&store.PeakBin[1], &store.PeakBin[1] + store.PeakCount);
    }

    std::shared_ptr<const RunRecord> Finish(const WorkStore& store) {
        RunRecord& r = *record_;
        r.endDate = store.EndDate();
        r.endDay = store.EndDay;
        r.threshold = store.Threshold;
        r.windowStart = store.WindowStart;
        const int64_t length = std::max<int64_t>(0, int64_t{store.EndDay} - store.WindowStart + 1);
        r.windowSynthesis.assign(store.DaySynthesis.begin(), store.DaySynthesis.begin() + length);
        r.events.resize(static_cast<std::size_t>(store.EventCount));
        for (int32_t p = 1; p <= store.EventCount; ++p) {
            RecordedEvent& e = r.events[static_cast<std::size_t>(p - 1)];
            e.day = static_cast<int32_t>(store.EventDay[p]);
            for (int level = 1; level <= kLevelCount; ++level) {
                e.levels[static_cast<std::size_t>(level - 1)] = store.LevelForecast.Row(level)[p];
            }
            e.total = store.EventTotal[p];
        }
        return std::move(record_);
    }

private:
    std::shared_ptr<RunRecord> record_;
};

}  // namespace

struct RunSession::State {
    explicit State(const RunSessionOptions& options)
        : store(std::make_unique<WorkStore>()), workers(options.threads) {
        context.trig = options.trig;
        context.control = &control;
        context.workers = &workers;
    }

    // Some megabytes, so it lives on the heap like the rest.
    std::unique_ptr<WorkStore> store;
    PhaseWorkers workers;
    RunControl control;
    RunContext context;
    CellTable input{2, 5};
    CellTable encoded{1, 5};
    CellTable result{3, 2};
    std::shared_ptr<const RunRecord> record;
    bool recordIsLatest = true;
};

RunSession::RunSession(RunSessionOptions options) : state_(std::make_unique<State>(options)) {}

RunSession::~RunSession() = default;

CellTable& RunSession::InputTable() {
    return state_->input;
}
CellTable& RunSession::EncodedTable() {
    return state_->encoded;
}
CellTable& RunSession::ResultTable() {
    return state_->result;
}
const CellTable& RunSession::InputTable() const {
    return state_->input;
}
const CellTable& RunSession::EncodedTable() const {
    return state_->encoded;
}
const CellTable& RunSession::ResultTable() const {
    return state_->result;
}

void RunSession::WriteTableHeaders() {
    torv::WriteTableHeaders(state_->input, state_->encoded, state_->result);
}

int32_t RunSession::InputCount() const {
    return state_->store->InputCount;
}

void RunSession::ConfirmInputCount(std::string_view countText) {
    torv::ConfirmInputCount(*state_->store, countText, state_->input);
}

void RunSession::Run(const RunTexts& texts, const TextContext& text, const PhaseRunner& runner) {
    State& s = *state_;
    s.control.Reset();
    s.recordIsLatest = false;
    RecordBuilder builder(text, s.context.trig);
    PerformRun(*s.store, texts, {s.input, s.encoded, s.result}, text, s.context, runner, &builder);
    s.record = builder.Finish(*s.store);
    s.recordIsLatest = true;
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

}  // namespace torv
