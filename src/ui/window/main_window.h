#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "calc/run/run_session.h"
#include "form/run_form.h"
#include "form/work_document.h"
#include "text/regional_settings.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace torv {

class InputHistory;
class StringGrid;

/// The main window: entry fields, the input, encoded-date and result tables,
/// the run button and the count-confirm button, laid out at their fixed
/// positions (in 96-dpi pixels, scaled by the screen's logical dpi / 96).
class TForm2 : public QWidget {
    Q_OBJECT

public:
    /// Texts are converted following `settings`; runs compute as `options`
    /// say (by default our kernels on all cores).
    explicit TForm2(RegionalSettings settings, RunSessionOptions options = {},
                    QWidget* parent = nullptr);
    ~TForm2() override;

    /// The window's texts and tables without the widgets, and the
    /// calculation behind them.
    RunForm& form() { return document_.Form(); }
    /// The form with where its rows came from and what its results were
    /// computed from.
    WorkDocument& document() { return document_; }
    const WorkDocument& document() const { return document_; }
    const RunForm& form() const { return document_.Form(); }
    RunSession& session() { return document_.Form().Session(); }
    const RunSession& session() const { return document_.Form().Session(); }
    /// Milliseconds a run may take before the progress dialog shows.
    void setQuietTime(int ms) { quietMs_ = ms; }
    bool isRunning() const { return running_; }
    /// Asks a running run to stop, as the dialog's Cancel does.
    void cancelRun();

    /// The tables whose context menus offer an action.
    enum TableMenu { InputMenu = 1, ResultMenu = 2, AllTableMenus = InputMenu | ResultMenu };
    /// Offers `action` in the context menus of the given tables; its
    /// shortcut works with the focus anywhere in the window. The window keeps
    /// its 13 controls: features beyond them are reached this way.
    void addTableAction(QAction* action, int menus = AllTableMenus);

    /// The regional settings the window's texts are converted with.
    const RegionalSettings& settings() const { return document_.Form().Settings(); }

    CellTable& inputTable() { return document_.Form().InputTable(); }
    CellTable& encodedTable() { return document_.Form().EncodedTable(); }
    CellTable& resultTable() { return document_.Form().ResultTable(); }
    const CellTable& resultTable() const { return document_.Form().ResultTable(); }

    /// Everything typed into the window, exactly as it stands.
    FormTexts texts() const { return document_.Form().Texts(); }
    /// Replaces everything typed by `texts`, written in the window's
    /// settings, as RunForm::SetTexts does; the fields show the new texts.
    void setTexts(const FormTexts& texts);
    /// Replaces the input rows, as if their number had been typed into the
    /// count field and confirmed, and the rows typed in.
    void setInputRows(const std::vector<RowTexts>& rows);
    /// Confirms a count as the count button does with the count field's
    /// text, reporting a text that does not convert; false then.
    bool confirmCount(const std::string& countText);
    /// The threshold and end-date fields get these texts, as if typed.
    void setThresholdText(const std::string& text);
    void setEndDateText(const std::string& text);
    /// The steps that changed the input, for undo and redo.
    InputHistory& inputHistory() { return *history_; }
    /// Makes input cell (col, row) the current one and shows it.
    void showInputCell(int col, int32_t row);
    /// Starts a run as the run button does; nothing while one goes on.
    void startRun() { Button1Click(); }

    /// Installs `filter` on the window and on its three fields, for a
    /// feature that handles an event wherever it lands (a file dropped over
    /// a field would otherwise become its text).
    void installWindowFilter(QObject* filter);

signals:
    /// A run begins: it reads the texts as they stand now.
    void runStarted();
    /// A run ended: with a new record when `completed`, otherwise failed or
    /// cancelled.
    void runFinished(bool completed);
    /// A paste grew the input table by `added` rows.
    void inputRowsAdded(int32_t added);
    /// The text of a field changed, typed or set.
    void fieldChanged();
    /// A result row was double-clicked, or became the current one.
    void resultRowActivated(int row);
    void currentResultRowChanged(int row);

public slots:
    void FormCreate();
    void Button8Click();
    void Button1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The controls, in tab order; others reach them by their object names
    // only.
    StringGrid* StringGrid1;
    StringGrid* StringGrid2;
    StringGrid* StringGrid3;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button7;
    QLineEdit* Edit1;
    QPushButton* Button8;
    QLineEdit* Edit2;
    QPushButton* Button3;
    QPushButton* Button4;
    QLineEdit* Edit3;
    QPushButton* Button5;

    void createControls(double scale);
    /// The fields show the form's texts.
    void showFieldTexts();
    /// Grows the input table, as the count field and its button would, to
    /// hold a paste that reaches `lastRow`; false, told why, when no run
    /// could read that many rows.
    bool fitPaste(int32_t lastRow);
    /// Asks whether to run on rows of which several fall on one day.
    bool mayRun(const RunInput& input);
    /// Puts the focus on the field or cell whose text ended the run.
    void showFailedText();

    WorkDocument document_;
    InputHistory* history_;
    /// The rows of which several fall on one day that the user chose to
    /// run anyway.
    std::vector<InputRow> sameDayAccepted_;
    int quietMs_ = 500;
    bool running_ = false;
    bool closeAfterRun_ = false;
};

}  // namespace torv
