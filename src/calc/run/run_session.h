#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "calc/run/cell_table.h"
#include "calc/run/run_progress.h"
#include "calc/run/run_record.h"
#include "calc/text/regional_settings.h"
#include "calc/trig/sincos.h"

namespace torv {

/// The texts of the end-date and threshold fields as typed.
struct RunTexts {
    std::string endDate;
    std::string threshold;
};

/// What the text conversions of a run follow.
struct TextContext {
    RegionalSettings settings;
    /// Supplies the year of a date written without one and the century of
    /// two-digit years.
    CivilDate today;
};

/// How the calculation of a session's runs is carried out. Results are the
/// same bit for bit whatever is chosen here, except for the sine/cosine.
struct RunSessionOptions {
    /// Threads of the calculation, the calling one included; 0 or less: one
    /// per hardware core.
    int threads = 0;
    TrigKernel trig = TrigKernel::Fast;
    /// The most memory a run may keep sine/cosine pairs in, so that the 20
    /// levels read each pair instead of computing it again (with our
    /// sine/cosine only). A run too big for it keeps what fits and computes
    /// the rest; 0 computes every pair where it is used. The default keeps a
    /// run of a couple of thousand rows within what a desktop spares
    /// without swapping.
    std::size_t angleMemoryBytes = std::size_t{512} << 20;
};

/// Where the latest run's time went, in seconds, each phase summed over the
/// levels: for benchmarks and for telling which phase a change speeds up.
struct RunPhaseTimes {
    /// Computing the sine/cosine pairs the levels share.
    double angles = 0;
    double spectrum = 0;
    double windowSynthesis = 0;
    double eventDetection = 0;
    double residual = 0;
    double levelValues = 0;
    double totals = 0;
};

/// The calculation behind one window (or one command line): the work storage
/// that lives as long as the session, the threads that spread a run over the
/// cores, and the three tables a run reads and writes (input rows, encoded
/// dates, results). Everything a front end does with the calculation goes
/// through here, so the steps of a run are written once.
///
/// Only one thread at a time may call the session, except for
/// RequestCancel() and Progress(), which any thread may call while a run goes
/// on.
class RunSession {
public:
    explicit RunSession(RunSessionOptions options = {});
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    /// The input table: column 0 the date, column 1 the value of row r.
    CellTable& InputTable();
    /// The encoded-date table, written by every run.
    CellTable& EncodedTable();
    /// The result table, emptied and written by every run; its row count
    /// only grows.
    CellTable& ResultTable();
    const CellTable& InputTable() const;
    const CellTable& EncodedTable() const;
    const CellTable& ResultTable() const;

    /// Writes the header texts of the three tables into their row 0.
    void WriteTableHeaders();

    /// The confirmed number of input rows a run reads; 0 until the first
    /// confirmation.
    int32_t InputCount() const;

    /// The count confirmation: converts the count text (the row-count integer
    /// syntax), stores it as the input count and gives the input table that
    /// many rows below its header row. Throws ConvertError, changing nothing.
    void ConfirmInputCount(std::string_view countText);

    /// Carries out the calculation phases of a run: must call `phases` once,
    /// on any thread, and return when it has returned, rethrowing what it
    /// threw. A window uses it to keep repainting during a long run.
    using PhaseRunner = std::function<void(const std::function<void()>& phases)>;

    /// One run, as one click on the run button performs it: empties the
    /// previous result rows, converts the end date, the threshold and input
    /// rows 1..InputCount, calculates (through `runner` when given) and writes
    /// one result row per event. Throws the Error that ended the run
    /// (RunCancelled after a cancel), leaving behind what the run had written.
    /// A run that ends without error replaces the record; any other keeps it.
    void Run(const RunTexts& texts, const TextContext& text, const PhaseRunner& runner = {});

    /// Asks the running calculation to stop at its next unit of work; it then
    /// ends with RunCancelled. Any thread.
    void RequestCancel();
    /// How far the current run has come. Any thread.
    RunProgress Progress() const;

    /// What the latest run that ended without error read and found; null
    /// before the first.
    std::shared_ptr<const RunRecord> Record() const;
    /// False when the latest run failed or was cancelled: the record is then
    /// that of an earlier run.
    bool RecordIsLatest() const;

    /// The phase times of the latest run, however it ended.
    RunPhaseTimes PhaseTimes() const;
    /// The memory the latest run kept sine/cosine pairs in, in bytes.
    std::size_t AngleMemoryInUse() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace torv
