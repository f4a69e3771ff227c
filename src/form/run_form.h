#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/run/run_session.h"
#include "form/cell_table.h"
#include "text/form_texts.h"
#include "text/regional_settings.h"

namespace torv {

/// Where a text that did not convert stands: a field or an input cell.
struct TextPlace {
    enum Kind { None, EndDate, Threshold, Count, InputCell };
    Kind kind = None;
    /// For an input cell: its column (0 date, 1 value) and row.
    int col = 0;
    int32_t row = 0;
    bool operator==(const TextPlace&) const = default;
};

/// The window's texts without the widgets: the three fields, the input
/// table, the encoded-date table and the result table, and the steps that
/// join them to the calculation. The count button confirms a count text into
/// the input table's rows; the run button turns the texts into values (the
/// same conversions, in the same order, with the same messages, as the
/// window has always made them), runs the session on them and writes the
/// results back as texts. The window shows this form; torv-cli fills one
/// from its arguments; both so give the same texts for the same input.
class RunForm {
public:
    /// Texts are read and written in `settings`; runs compute as `options`
    /// say.
    explicit RunForm(RegionalSettings settings, RunSessionOptions options = {});
    RunForm(const RunForm&) = delete;
    RunForm& operator=(const RunForm&) = delete;

    RunSession& Session() { return session_; }
    const RunSession& Session() const { return session_; }
    const RegionalSettings& Settings() const { return settings_; }

    /// Column 0 the date, column 1 the value of input row r.
    CellTable& InputTable() { return input_; }
    /// The encoded date of every row a run read, written by the run.
    CellTable& EncodedTable() { return encoded_; }
    /// Emptied and written by every run; its row count only grows.
    CellTable& ResultTable() { return result_; }
    const CellTable& InputTable() const { return input_; }
    const CellTable& EncodedTable() const { return encoded_; }
    const CellTable& ResultTable() const { return result_; }

    /// The three fields' texts as they stand.
    const std::string& CountText() const { return count_; }
    const std::string& EndDateText() const { return endDate_; }
    const std::string& ThresholdText() const { return threshold_; }
    void SetCountText(std::string text) { SetField(count_, std::move(text)); }
    void SetEndDateText(std::string text) { SetField(endDate_, std::move(text)); }
    void SetThresholdText(std::string text) { SetField(threshold_, std::move(text)); }

    /// Advances with every change of a field or of the input table (a cell,
    /// its row count), whoever made it: what a result was computed from is
    /// told by the revision it started at.
    uint64_t Revision() const { return revision_; }

    /// The header texts of the three tables, into their row 0.
    void WriteTableHeaders();

    /// The count a run reads, as last confirmed; 0 until the first
    /// confirmation.
    int32_t InputCount() const { return inputCount_; }
    /// The count button: converts `countText` (the row-count integer
    /// syntax), keeps it as the input count and gives the input table that
    /// many rows below its header row. Throws ConvertError, changing nothing.
    void ConfirmInputCount(std::string_view countText);

    /// The run button: empties the previous result rows, converts the end
    /// date, the threshold and input rows 1..InputCount (writing each row's
    /// encoded date as it goes), runs the session on the values and writes
    /// one result row per event. Throws the Error that ended the run,
    /// leaving behind what had been written by then.
    /// `proceed`, when given, sees the values read before the calculation
    /// starts and may stop the run there (it then ends with RunCancelled).
    using Proceed = std::function<bool(const RunInput& input)>;
    void Run(CivilDate today, const RunSession::PhaseRunner& runner = {},
             const Proceed& proceed = {});
    /// The same run on rows given as values (a table of events read from a
    /// file) instead of the input table's texts; the end date and threshold
    /// still come from their fields.
    void RunRows(const std::vector<InputRow>& rows, CivilDate today,
                 const RunSession::PhaseRunner& runner = {}, const Proceed& proceed = {});

    /// What Run (or RunRows with `rows`) would calculate on with
    /// `threshold` for the threshold field's text, converted as it converts,
    /// without calculating: for a check of the forecast on the history.
    /// Throws as a run does, and changes nothing of the form.
    /// `place`, when given, gets where the text stands that did not convert.
    RunInput ReadInput(CivilDate today, std::string_view threshold,
                       const std::vector<InputRow>* rows = nullptr,
                       TextPlace* place = nullptr) const;

    /// Where the text stands that ended the latest run, when a text did:
    /// the field or cell to show the user (a count outside the capacities
    /// counts as the count field's).
    const TextPlace& FailedText() const { return failedText_; }

    /// Everything typed, exactly as it stands, with the form's settings.
    FormTexts Texts() const;
    /// Replaces everything typed by `texts`, which must be written in the
    /// form's settings: the input rows are emptied, the count is confirmed
    /// as the saved form had confirmed it (the count field keeps the saved
    /// text), then rows and fields get their texts.
    void SetTexts(const FormTexts& texts);
    /// Replaces the input rows by `rows` from row 1, as if their number had
    /// been typed into the count field and confirmed and the rows typed in.
    /// The end-date and threshold fields keep their texts.
    void SetInputRows(const std::vector<RowTexts>& rows);

private:
    void SetField(std::string& field, std::string text);
    void ClearInputRows();
    /// A run whose rows `readRows` appends to the input it is given.
    void RunReading(const std::function<void(RunInput&, const TextContext&)>& readRows,
                    CivilDate today, const RunSession::PhaseRunner& runner, const Proceed& proceed);

    RegionalSettings settings_;
    RunSession session_;
    /// The input table's rows before a count is first confirmed, its header
    /// row among them.
    static constexpr int32_t kStartRowCount = 5;
    CellTable input_{2, kStartRowCount};
    CellTable encoded_{1, 5};
    CellTable result_{3, 2};
    std::string count_;
    std::string endDate_;
    std::string threshold_;
    int32_t inputCount_ = 0;
    TextPlace failedText_;
    uint64_t revision_ = 0;
};

/// The end-date and threshold texts of a run converted, in the window's
/// order. Throws the ConvertError of a text that does not convert, or the
/// overflow of a threshold too large to store.
RunInput ReadRunFields(std::string_view endDate, std::string_view threshold,
                       const TextContext& text, TextPlace* place = nullptr);

/// Input rows 1..`count` of `input` converted, in the window's order, and
/// appended to `run`; each row's encoded date is written into `encoded` once
/// the row has converted. Throws CapacityError for a count that no run
/// reads, and the ConvertError (or the overflow of a value too large to
/// store) of the first text that does not convert, leaving the encoded
/// dates of the rows before it written.
void ReadRunRows(int32_t count, const CellTable& input, CellTable& encoded, const TextContext& text,
                 RunInput& run, TextPlace* place = nullptr);

/// One result row per event of `record`, from row 1: the event's date, its
/// total and its last level's value. The table gains a row for every row
/// after the first that it writes.
void WriteResultRows(const RunRecord& record, CellTable& result, const RegionalSettings& settings);

}  // namespace torv
