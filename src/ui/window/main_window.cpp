/*
 * The main window: three line fields and three grids at fixed, DPI-scaled positions, whose texts
 * live in the form held by document_, plus the buttons that confirm the input count and start a
 * run. Button1Click sets running_, runs the form's phases through RunOffThread, reports any
 * failure and notes an empty result. While running_ is set, text replacements, count confirmations
 * and pastes that grow the table are refused. Count confirmations and paste growth go through
 * history_ as undo steps. Closing during a run cancels it, and the window closes once the run has
 * ended.
 */
#include "ui/window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <exception>
#include <limits>
#include <optional>

#include "calc/base/errors.h"
#include "calc/base/run_limits.h"
#include "form/empty_result.h"
#include "form/error_text.h"
#include "form/same_day.h"
#include "platform/system_settings.h"
#include "qt/background_task.h"
#include "qt/question.h"
#include "text/russian_plural.h"
#include "ui/grid/string_grid.h"
#include "ui/messages/error_report.h"
#include "ui/window/input_history.h"
#include "ui/window/run_progress.h"
#include "ui/window/window_tables.h"

namespace torv {

namespace {

// The unscaled client size and screen position; only the size is scaled in the constructor, and
// the position is passed to move as is.
constexpr int kClientWidth = 837;
constexpr int kClientHeight = 655;
constexpr int kLeft = 222;
constexpr int kTop = 169;

struct Geometry {
    int left, top, width, height;
};

QRect Scaled(Geometry g, double scale) {
    // Rounds half up for the positive values used: 17 at scale 1.25 gives 21.25 + 0.5, truncated
    // to 21.
    auto s = [scale](int v) { return static_cast<int>(v * scale + 0.5); };
    return QRect(s(g.left), s(g.top), s(g.width), s(g.height));
}

QFont WindowFont() {
    QFont font;
    // Where the original face is missing, a sans serif of similar width with
    // Cyrillic letters.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

// A field's name for a screen reader: the caption of the button beside it,
// without the trailing dash that points at the field.
QString FieldName(const QPushButton* caption) {
    QString name = caption->text().trimmed();
    while (name.endsWith(QLatin1Char('-'))) name = name.chopped(1).trimmed();
    return name;
}

double ScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1.0;
    const double dpi = screen->logicalDotsPerInchY();
    // Logical DPI over 96: 144 dpi gives 1.5; a missing screen or a non-positive DPI gives 1.
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

}  // namespace

TForm2::TForm2(RegionalSettings settings, RunSessionOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      document_(std::move(settings), options) {
    setObjectName("Form2");
    setWindowTitle(QStringLiteral("Form2"));
    setFont(WindowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    const double scale = ScreenScale();
    createControls(scale);
    // The controls and the client area use the same scale, so they grow together.
    setFixedSize(Scaled({0, 0, kClientWidth, kClientHeight}, scale).size());
    move(kLeft, kTop);
    FormCreate();
    StringGrid1->setFocus();
    // Before a paste that reaches lastRow, the grid asks fitPaste, and it pastes only on true.
    StringGrid1->setPasteCheck([this](int32_t lastRow) { return fitPaste(lastRow); });
    connect(StringGrid3, &StringGrid::cellActivated, this,
            [this](int, int row) { emit resultRowActivated(row); });
    connect(StringGrid3, &StringGrid::currentCellChanged, this,
            [this](int, int row) { emit currentResultRowChanged(row); });
    // Created after FormCreate, so writing the headers is no undo step; its parent is the window,
    // which deletes it.
    history_ = new InputHistory(*this);
    connect(StringGrid1, &StringGrid::cellsEdited, history_, &InputHistory::cellsEdited);
}

void TForm2::showInputCell(int col, int32_t row) {
    StringGrid1->setCurrentCell(col, row);
}

void TForm2::installWindowFilter(QObject* filter) {
    installEventFilter(filter);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3}) edit->installEventFilter(filter);
}

void TForm2::addTableAction(QAction* action, int menus) {
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    // menus is a bit set, so one action can go into both grids' context menus.
    if (menus & InputMenu) StringGrid1->addMenuActions({action});
    if (menus & ResultMenu) StringGrid3->addMenuActions({action});
}

TForm2::~TForm2() {
    // The grids listen to the session's tables, which go before the window's
    // children would.
    delete StringGrid1;
    delete StringGrid2;
    delete StringGrid3;
}

void TForm2::createControls(double scale) {
    auto button = [&](const char* name, const QString& caption, Geometry g) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(Scaled(g, scale));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    auto edit = [&](const char* name, Geometry g) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(std::numeric_limits<int>::max());  // fields have no length limit
        e->setGeometry(Scaled(g, scale));
        return e;
    };
    auto grid = [&](const char* name, CellTable* table, StringGrid::Settings s, Geometry g) {
        auto* t = new StringGrid(table, std::move(s), scale, this);
        t->setObjectName(name);
        t->setGeometry(Scaled(g, scale));
        return t;
    };

    // Created in tab order.
    StringGrid1 = grid("StringGrid1", &inputTable(), InputTableSettings(), {208, 192, 329, 137});
    StringGrid2 =
        grid("StringGrid2", &encodedTable(), EncodedDateTableSettings(), {624, 240, 185, 137});
    // The encoded-date grid is created and keeps its place in the tab order, but stays hidden.
    StringGrid2->hide();
    StringGrid3 = grid("StringGrid3", &resultTable(), ResultTableSettings(), {40, 432, 777, 169});
    Button1 = button("Button1", QStringLiteral("Запуск РАСЧЕТА"), {48, 376, 123, 41});
    Button2 = button("Button2", QStringLiteral("ТОРВ ДИАГНОСТИКА"), {96, 8, 249, 17});
    Button7 = button("Button7", QStringLiteral("Расчет может занять 10 минут и более"),
                     {192, 376, 257, 41});
    Edit1 = edit("Edit1", {400, 32, 121, 21});
    Button8 =
        button("Button8", QStringLiteral("Нажмите для подтверждения количества вводных данных"),
               {240, 144, 337, 41});
    Edit2 = edit("Edit2", {312, 344, 121, 21});
    Button3 =
        button("Button3", QStringLiteral("Введите количество прогрнозируемых вводных данных - "),
               {64, 32, 321, 25});
    Button4 =
        button("Button4", QStringLiteral("Введите дату окончания прогноза - "), {88, 344, 217, 25});
    Edit3 = edit("Edit3", {400, 88, 121, 21});
    Button5 =
        button("Button5", QStringLiteral("Введите порог защиты от помех "), {64, 80, 321, 25});

    Edit1->setAccessibleName(FieldName(Button3));
    Edit2->setAccessibleName(FieldName(Button4));
    Edit3->setAccessibleName(FieldName(Button5));
    StringGrid1->setAccessibleName(QStringLiteral("Вводные данные"));
    StringGrid2->setAccessibleName(QStringLiteral("Закодированные даты"));
    StringGrid3->setAccessibleName(QStringLiteral("Результаты прогноза"));
    // The caption in capitals would be spelt out letter by letter.
    Button1->setAccessibleName(QStringLiteral("Запуск расчета"));
    // Button7 carries only the note about how long a run takes, so that note is given to Button1
    // as its description.
    Button1->setAccessibleDescription(Button7->text());

    QWidget* order[] = {StringGrid1, StringGrid2, StringGrid3, Button1, Button2, Button7, Edit1,
                        Button8,     Edit2,       Button3,     Button4, Edit3,   Button5};
    // Chains each widget to the next in the array's order.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // The form holds the fields' texts; the fields show and edit them.
    const std::pair<QLineEdit*, void (RunForm::*)(std::string)> fields[] = {
        {Edit1, &RunForm::SetCountText},
        {Edit2, &RunForm::SetEndDateText},
        {Edit3, &RunForm::SetThresholdText}};
    for (const auto& field : fields) {
        const auto set = field.second;
        // Every text change goes to the form through the member pointer, then fieldChanged is
        // emitted; setText from showFieldTexts triggers this too.
        connect(field.first, &QLineEdit::textChanged, this, [this, set](const QString& text) {
            (form().*set)(text.toStdString());
            emit fieldChanged();
        });
    }

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button8, &QPushButton::clicked, this, &TForm2::Button8Click);
    connect(Button4, &QPushButton::clicked, this, &TForm2::Button8Click);
}

void TForm2::FormCreate() {
    form().WriteTableHeaders();
}

void TForm2::Button8Click() {
    confirmCount(Edit1->text().toStdString());
}

bool TForm2::confirmCount(const std::string& countText) {
    if (running_) return false;
    bool confirmed = false;
    // The confirmation runs inside record, so a count that changes the texts becomes one undo
    // step. A failure is reported inside the change and leaves confirmed false. record pushes a
    // step only when the texts or the origin changed.
    history_->record(
        QStringLiteral("ввод количества строк (%1)").arg(QString::fromStdString(countText)), [&] {
            try {
                form().ConfirmInputCount(countText);
                confirmed = true;
            } catch (...) {
                ShowErrorReport(FailureMessage(std::current_exception()));
            }
        });
    return confirmed;
}

void TForm2::showFieldTexts() {
    const std::pair<QLineEdit*, const std::string*> fields[] = {{Edit1, &form().CountText()},
                                                                {Edit2, &form().EndDateText()},
                                                                {Edit3, &form().ThresholdText()}};
    for (const auto& [edit, text] : fields) {
        const QString shown = QString::fromStdString(*text);
        // Compared first, so an unchanged field keeps its cursor and selection and emits no
        // textChanged; a changed one emits it, which writes the same text back to the form.
        if (edit->text() != shown) edit->setText(shown);
    }
}

void TForm2::setThresholdText(const std::string& text) {
    Edit3->setText(QString::fromStdString(text));
}

void TForm2::setEndDateText(const std::string& text) {
    Edit2->setText(QString::fromStdString(text));
}

void TForm2::setTexts(const FormTexts& texts) {
    // Ignored while a run reads the texts.
    if (running_) return;
    form().SetTexts(texts);
    showFieldTexts();
}

void TForm2::setInputRows(const std::vector<RowTexts>& rows) {
    if (running_) return;
    form().SetInputRows(rows);
    showFieldTexts();
}

void TForm2::Button1Click() {
    // Nor from inside another wait (an open's): the run would wait within it.
    if (running_ || WaitingOffThread()) return;
    running_ = true;
    StringGrid3->setNote({});
    document_.RunStarting();
    emit runStarted();
    auto offThread = [this](const std::function<void()>& phases) {
        // quietMs_ is the delay before the progress dialog appears and input is taken again.
        RunOffThread(phases, form().Session(), this, quietMs_);
    };
    // Whatever ends a run is reported like the run's own errors, so that no
    // failure can end the program unexplained.
    std::optional<std::string> failure;
    try {
        form().Run(platform::Today(), offThread,
                   [this](const RunInput& input) { return mayRun(input); });
    } catch (const RunCancelled&) {
        // Ends like a failed run, without a report.
    } catch (...) {
        failure = FailureMessage(std::current_exception());
    }
    // running_ is cleared before the report, so the report's modal loop and everything after it
    // see the run as over.
    running_ = false;
    // When the window is to close, the report and the focus move are skipped, and the window
    // closes at the end instead.
    if (failure && !closeAfterRun_) {
        ShowErrorReport(*failure);
        showFailedText();
    }
    // The empty-result note is set only when the session's record is the latest; otherwise the
    // note cleared at the start stays empty.
    if (form().Session().RecordIsLatest()) {
        const auto empty = EmptyResultText(*form().Session().Record(), settings());
        StringGrid3->setNote(empty ? QString::fromStdString(*empty) : QString());
    }
    document_.RunEnded(form().Session().RecordIsLatest());
    emit runFinished(form().Session().RecordIsLatest());
    // close now goes through closeEvent and is accepted, since running_ is false.
    if (closeAfterRun_) close();
}

bool TForm2::fitPaste(int32_t lastRow) {
    const int32_t rows = inputTable().RowCount() - 1;
    // A paste ending at or before the last existing row fits, so nothing is added.
    if (lastRow <= rows) return true;
    if (running_) return false;
    // A paste beyond kInputCapacity is refused with the capacity error before anything changes.
    if (lastRow > kInputCapacity) {
        ShowErrorReport(
            ErrorText(CapacityError(CapacityKind::TooManyInputRows, lastRow, 0, kInputCapacity)));
        return false;
    }
    // As an import: the count field gets the number, its button confirms it.
    history_->pasteGrows();
    Edit1->setText(QString::number(lastRow));
    Button8Click();
    // A refused confirmation, already reported, leaves the count unchanged, so the saved texts are
    // dropped and the paste is refused.
    if (form().InputCount() != lastRow) {
        history_->pasteRefused();
        return false;
    }
    // With 10 rows and a paste ending at row 15, 5 rows were added.
    const int32_t added = lastRow - rows;
    QToolTip::showText(
        StringGrid1->mapToGlobal(QPoint(0, StringGrid1->height())),
        QString::fromStdString("Вставка не поместилась в таблицу: добавлено " +
                               CountOf(added, nouns::kRow) + ", количество вводных данных теперь " +
                               std::to_string(lastRow)),
        StringGrid1);
    emit inputRowsAdded(added);
    return true;
}

bool TForm2::mayRun(const RunInput& input) {
    // Asked once for the same rows: a new threshold or end date, from the
    // chart window say, runs at once.
    if (input.rows == sameDayAccepted_) return true;
    const auto warning = SameDayWarning(input, settings());
    if (!warning) return true;
    const bool proceed =
        AskQuestion(this, QMessageBox::Warning, QString::fromStdString(*warning + "."), QString(),
                    {QStringLiteral("Продолжить"), QStringLiteral("Отмена")}) == 0;
    if (proceed) sameDayAccepted_ = input.rows;
    return proceed;
}

void TForm2::showFailedText() {
    const TextPlace& place = form().FailedText();
    // The fields are chosen by kind; an InputCell failure moves the grid's current cell instead,
    // and any other kind moves no focus.
    QLineEdit* field = place.kind == TextPlace::EndDate     ? Edit2
                       : place.kind == TextPlace::Threshold ? Edit3
                       : place.kind == TextPlace::Count     ? Edit1
                                                            : nullptr;
    if (field) {
        field->setFocus();
        field->selectAll();
    } else if (place.kind == TextPlace::InputCell) {
        StringGrid1->setCurrentCell(place.col, place.row);
        StringGrid1->setFocus();
    }
}

void TForm2::cancelRun() {
    // RequestCancel only asks; the run stops later, and Button1Click then ends as usual.
    if (running_) form().Session().RequestCancel();
}

void TForm2::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The run stops at its next unit of work; the window closes then.
        closeAfterRun_ = true;
        cancelRun();
        // Ignoring the event keeps the window open until Button1Click closes it.
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace torv
