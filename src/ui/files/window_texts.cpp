/*
 * Carries texts between the window and session or import records. WindowTexts reads the three
 * fields, the confirmed count and the non-empty input rows. Both Apply functions first empty every
 * body row, then confirm the count through the count button's handler, then write the rows. The
 * count is therefore confirmed before any row text arrives.
 */
#include "ui/files/window_texts.h"

#include <QLineEdit>

#include "calc/text/regional_settings.h"
#include "files/input_rows.h"
#include "files/session_settings.h"
#include "ui/main_window.h"

namespace torv {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

/// Empties every body row of the input table, wherever it lies.
void ClearInputRows(CellTable& input) {
    for (const int32_t row : input.StoredRows()) {
        // Rows below 1 are not body rows and keep their texts.
        if (row < 1) continue;
        for (int col = 0; col < input.ColCount(); ++col) {
            // Only non-empty cells are set, so cells that are already empty raise no change.
            if (!input.Cell(col, row).empty()) input.SetCell(col, row, std::string());
        }
    }
}

/// Confirms `count` as the count button does, leaving `fieldText` in the
/// count field.
void ConfirmCount(TForm2& window, const std::string& count, const std::string& fieldText) {
    // The handler reads the count field, so the field holds the count while the handler runs and
    // gets fieldText after. For example, a confirmed 5 with "7" typed ends with 5 confirmed and
    // "7" shown.
    window.Edit1->setText(Text(count));
    window.Button8Click();
    window.Edit1->setText(Text(fieldText));
}

}  // namespace

files::SessionTexts WindowTexts(const TForm2& window) {
    files::SessionTexts texts;
    texts.settings = window.settings();
    texts.count = window.Edit1->text().toStdString();
    texts.endDate = window.Edit2->text().toStdString();
    texts.threshold = window.Edit3->text().toStdString();
    // A count of 0 cannot be told from none; either way a run reads no row.
    if (const int32_t confirmed = window.session().InputCount(); confirmed != 0) {
        texts.confirmedCount = confirmed;
    }
    const CellTable& input = window.session().InputTable();
    for (const int32_t row : input.StoredRows()) {
        if (row < 1) continue;
        const std::string& date = input.Cell(0, row);
        const std::string& value = input.Cell(1, row);
        // Only columns 0 and 1 are read; a row with both empty is left out.
        if (date.empty() && value.empty()) continue;
        texts.rows.push_back({row, date, value});
    }
    return texts;
}

void ApplySessionTexts(TForm2& window, const files::SessionTexts& saved) {
    // The saved texts are first rewritten into the window's current settings, with today's date
    // passed along.
    const files::SessionTexts session = files::InCurrentSettings(saved, window.settings(), Today());
    CellTable& input = window.inputTable();
    ClearInputRows(input);
    if (session.confirmedCount) {
        ConfirmCount(window, std::to_string(*session.confirmedCount), session.count);
    } else {
        // Without a confirmed count, the field text is set without pressing the button.
        window.Edit1->setText(Text(session.count));
    }
    files::WriteSessionRows(session, input);
    window.Edit2->setText(Text(session.endDate));
    window.Edit3->setText(Text(session.threshold));
}

void ApplyImportedEvents(TForm2& window, const files::ImportedEvents& events) {
    CellTable& input = window.inputTable();
    ClearInputRows(input);
    // The number of imported rows is both confirmed and left in the field.
    const std::string count = std::to_string(events.rows.size());
    ConfirmCount(window, count, count);
    files::WriteImportedRows(events, input);
}

}  // namespace torv
