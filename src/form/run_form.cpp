/*
 * Turns the form's typed texts into run input, runs the session on it and writes the events back
 * as texts. Run and RunRows both go through RunReading. RunReading empties the last result rows
 * and converts the end date and threshold, then lets a callback supply the rows; failedText_
 * records which text failed, and any exception marks the session failed before it is rethrown.
 * revision_ advances on each change of a field or of the confirmed count, and, through a listener,
 * on each change to the input table. Runs read the confirmed count, not the count field's text, so
 * ConfirmInputCount decides how many rows a run reads.
 */
#include "form/run_form.h"

#include <limits>

#include "calc/base/errors.h"
#include "calc/base/float_store.h"
#include "calc/base/run_limits.h"
#include "text/table_headers.h"
#include "text/text_conversions.h"

namespace torv {

namespace {

/// The result table grows by one row for every row after the first that a
/// run empties or writes; it never shrinks.
void GrowResultRows(CellTable& result, int32_t row) {
    // Each call for a row past the first adds one row, whatever the count already is, and stops at
    // the Int32 maximum so the count cannot overflow.
    if (row > 1 && result.RowCount() < std::numeric_limits<int32_t>::max()) {
        result.SetRowCount(result.RowCount() + 1);
    }
}

// Clears the three cells of each row the previous run wrote, growing the table the same way the
// writing did.
void EmptyResultRows(int32_t count, CellTable& result) {
    for (int32_t r = 1; r <= count; ++r) {
        GrowResultRows(result, r);
        for (int col = 0; col < 3; ++col) result.SetCell(col, r, std::string());
    }
}

}  // namespace

RunInput ReadRunFields(std::string_view endDate, std::string_view threshold,
                       const TextContext& text, TextPlace* place) {
    // With no place given, the steps write into a local, so the same code records places either
    // way.
    TextPlace ignored;
    TextPlace& at = place ? *place : ignored;
    RunInput run;
    // The place is set before each conversion, so a throw leaves it naming the text that failed.
    // It is reset only after both conversions succeed.
    at = {TextPlace::EndDate};
    run.endDate = ParseDateText(endDate, text.settings, text.today);
    at = {TextPlace::Threshold};
    // StoreDouble can also throw for a value too large to store; the place still names the
    // threshold then.
    run.threshold = StoreDouble(ParseNumberText(threshold, text.settings));
    at = {};
    return run;
}

void ReadRunRows(int32_t count, const CellTable& input, CellTable& encoded, const TextContext& text,
                 RunInput& run, TextPlace* place) {
    TextPlace ignored;
    TextPlace& at = place ? *place : ignored;
    at = {TextPlace::Count};
    // The count is checked before any row, so a bad count leaves the place at the count field.
    CheckInputRowCount(count);
    run.rows.reserve(static_cast<std::size_t>(count));
    for (int32_t r = 1; r <= count; ++r) {
        at = {TextPlace::InputCell, 0, r};
        const double d = ParseDateText(input.Cell(0, r), text.settings, text.today);
        at = {TextPlace::InputCell, 1, r};
        const double value = StoreDouble(ParseNumberText(input.Cell(1, r), text.settings));
        // The encoded date is written only after both cells of the row converted, so a failure
        // leaves only the dates of earlier rows written.
        encoded.SetCell(0, r, NumberToText(d, text.settings));
        run.rows.push_back({d, value});
    }
    at = {};
}

void WriteResultRows(const RunRecord& record, CellTable& result, const RegionalSettings& settings) {
    int32_t r = 0;
    for (const RecordedEvent& event : record.events) {
        // Pre-increment starts events at row 1, and each event past the first adds a row.
        GrowResultRows(result, ++r);
        result.SetCell(0, r, DateTimeToText(event.day + kDayEpoch, settings));
        result.SetCell(1, r, NumberToText(event.total, settings));
        result.SetCell(2, r, NumberToText(event.Level(kLevelCount), settings));
    }
}

RunForm::RunForm(RegionalSettings settings, RunSessionOptions options)
    : settings_(std::move(settings)), session_(options) {
    // The table goes with the form, and the form cannot be copied or moved.
    input_.AddListener([this](CellTable::Change) { ++revision_; });
}

void RunForm::SetField(std::string& field, std::string text) {
    // An unchanged text leaves the revision where it is.
    if (field == text) return;
    field = std::move(text);
    ++revision_;
}

void RunForm::WriteTableHeaders() {
    for (int col = 0; col < 2; ++col) input_.SetCell(col, 0, std::string(kInputHeaders[col]));
    encoded_.SetCell(0, 0, std::string(kEncodedDateHeader));
    for (int col = 0; col < 3; ++col) result_.SetCell(col, 0, std::string(kResultHeaders[col]));
}

void RunForm::ConfirmInputCount(std::string_view countText) {
    // ParseIntegerText throws before anything is changed.
    const int32_t n = ParseIntegerText(countText);
    if (inputCount_ != n) ++revision_;
    inputCount_ = n;
    // n + 1 in two's complement: 2147483647 wraps to the smallest Int32.
    input_.SetRowCount(static_cast<int32_t>(static_cast<uint32_t>(n) + 1u));
}

void RunForm::RunReading(const std::function<void(RunInput&, const TextContext&)>& readRows,
                         CivilDate today, const RunSession::PhaseRunner& runner,
                         const Proceed& proceed) {
    // The previous run's rows are emptied first, using the session's event count, so a run that
    // then fails leaves no old results showing.
    EmptyResultRows(session_.EventCount(), result_);
    const TextContext text{settings_, today};
    RunInput input;
    try {
        input = ReadRunFields(endDate_, threshold_, text, &failedText_);
        readRows(input, text);
    } catch (...) {
        // failedText_ keeps the place set by the step that threw.
        session_.MarkRunFailed();
        throw;
    }
    // Cleared only once everything has been read, so a failed read leaves its place for
    // FailedText.
    failedText_ = {};
    // A declined proceed also marks the run failed and ends with RunCancelled, before the session
    // calculates anything.
    if (proceed && !proceed(input)) {
        session_.MarkRunFailed();
        throw RunCancelled();
    }
    session_.Run(input, runner);
    // Results are written only when session_.Run returns; if it throws, the emptied rows stay
    // empty.
    WriteResultRows(*session_.Record(), result_, settings_);
}

void RunForm::Run(CivilDate today, const RunSession::PhaseRunner& runner, const Proceed& proceed) {
    RunReading(
        [this](RunInput& input, const TextContext& text) {
            ReadRunRows(inputCount_, input_, encoded_, text, input, &failedText_);
        },
        today, runner, proceed);
}

void RunForm::RunRows(const std::vector<InputRow>& rows, CivilDate today,
                      const RunSession::PhaseRunner& runner, const Proceed& proceed) {
    RunReading(
        [&](RunInput& input, const TextContext& text) {
            // Rows given as values face the same capacity check as typed rows. Only their dates
            // are then written as encoded texts.
            CheckInputRowCount(static_cast<int64_t>(rows.size()));
            int32_t r = 0;
            for (const InputRow& row : rows)
                encoded_.SetCell(0, ++r, NumberToText(row.dateTime, text.settings));
            input.rows = rows;
        },
        today, runner, proceed);
}

RunInput RunForm::ReadInput(CivilDate today, std::string_view threshold,
                            const std::vector<InputRow>* rows, TextPlace* place) const {
    const TextContext text{settings_, today};
    RunInput input = ReadRunFields(endDate_, threshold, text, place);
    if (rows) {
        CheckInputRowCount(static_cast<int64_t>(rows->size()));
        input.rows = *rows;
    } else {
        // A scratch table takes the place of encoded_, so this const read writes no date the
        // window shows.
        CellTable encoded(1, 2);  // the encoded dates, which nobody shows
        ReadRunRows(inputCount_, input_, encoded, text, input, place);
    }
    return input;
}

FormTexts RunForm::Texts() const {
    FormTexts texts;
    texts.settings = settings_;
    texts.count = count_;
    texts.endDate = endDate_;
    texts.threshold = threshold_;
    // A count of 0 cannot be told from none; either way a run reads no row.
    if (inputCount_ != 0) texts.confirmedCount = inputCount_;
    // Only stored rows below the header that hold some text are saved. Each keeps its row number,
    // so gaps come back where they were.
    for (const int32_t row : input_.StoredRows()) {
        if (row < 1) continue;
        const std::string& date = input_.Cell(0, row);
        const std::string& value = input_.Cell(1, row);
        if (date.empty() && value.empty()) continue;
        texts.rows.push_back({row, date, value});
    }
    return texts;
}

void RunForm::ClearInputRows() {
    for (const int32_t row : input_.StoredRows()) {
        if (row < 1) continue;
        for (int col = 0; col < input_.ColCount(); ++col) {
            // Only cells that hold text are written, so cells that are already empty are left
            // untouched.
            if (!input_.Cell(col, row).empty()) input_.SetCell(col, row, std::string());
        }
    }
}

void RunForm::SetTexts(const FormTexts& texts) {
    // Clearing first means that rows absent from texts end up empty.
    ClearInputRows();
    if (texts.confirmedCount) {
        ConfirmInputCount(std::to_string(*texts.confirmedCount));
    } else {
        // Never confirmed: the table as a new form has it, so that no count
        // of the texts replaced stays behind for a run to read.
        if (inputCount_ != 0) ++revision_;
        inputCount_ = 0;
        input_.SetRowCount(kStartRowCount);
    }
    SetField(count_, texts.count);
    for (const FormRow& row : texts.rows) {
        input_.SetCell(0, row.row, row.date);
        input_.SetCell(1, row.row, row.value);
    }
    SetField(endDate_, texts.endDate);
    SetField(threshold_, texts.threshold);
}

void RunForm::SetInputRows(const std::vector<RowTexts>& rows) {
    ClearInputRows();
    // The count field gets the number's text and is confirmed from it, as if typed; rows then fill
    // from 1.
    SetField(count_, std::to_string(rows.size()));
    ConfirmInputCount(count_);
    int32_t r = 0;
    for (const RowTexts& row : rows) {
        ++r;
        input_.SetCell(0, r, row.date);
        input_.SetCell(1, r, row.value);
    }
}

}  // namespace torv
