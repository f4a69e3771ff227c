/*
 * Runs the event-table import dialog. The constructor builds the reading boxes (a sheet, or an
 * encoding and a separator), the header-row spin box, a preview whose row 0 holds one role box per
 * column, the same-day choice, a status label and the buttons, then calls guess. Changing how the
 * file is read goes through reread, which reopens the bytes and calls guess. guess, roleChosen and
 * the header-row handler each refill the preview and call update, which reads the events and
 * enables import only when that reading succeeds. The filling_ flag keeps handlers from reacting
 * to changes the code makes itself.
 */
#include "ui/import/import_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "files/file_messages.h"
#include "files/import/event_values.h"
#include "text/russian_plural.h"
#include "ui/import/import_memory.h"

namespace torv {
namespace {

/// The rows the preview shows.
constexpr int kPreviewRows = 20;

// The encodings a text file can be reread in; Utf8WithBom is not among them, so the constructor
// selects Utf8 for it.
const files::TextEncoding kEncodings[] = {
    files::TextEncoding::Utf8,  files::TextEncoding::Utf16, files::TextEncoding::Windows1251,
    files::TextEncoding::Koi8r, files::TextEncoding::Cp866,
};

struct SeparatorName {
    char separator;
    const char* name;
};
// Each separator paired with the name its box shows; the char is stored as the item's data, and
// reread casts it back to char.
const SeparatorName kSeparators[] = {
    {';', "точка с запятой"},
    {',', "запятая"},
    {'\t', "табуляция"},
};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

/// A message that starts by saying that nothing was imported, as it
/// would be said before an import.
QString WithoutRefusal(const std::string& message) {
    // A reading error may begin with kTableNotImported; that prefix is cut and the rest is
    // capitalized so it reads as a sentence of its own. A message without the prefix is kept whole
    // and only capitalized.
    const std::string_view refusal = files::kTableNotImported;
    QString text = Q(message.starts_with(refusal) ? message.substr(refusal.size()) : message);
    // An empty result, such as a message that is only the prefix, is left as it is.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

/// A cell as the input table would show it.
/// A text of the preview: a long one (a merged header may have thousands of
/// characters) by its beginning, whole in its tooltip, so that a column is
/// as wide as its beginning and is measured at once.
QTableWidgetItem* PreviewItem(const QString& text) {
    constexpr int kShownCharacters = 60;
    // For example, a 100-character text shows its first 60 characters and an ellipsis, 61 in all,
    // and keeps all 100 in the tooltip.
    auto* item = new QTableWidgetItem(
        text.size() > kShownCharacters ? text.left(kShownCharacters) + QStringLiteral("…") : text);
    if (text.size() > kShownCharacters) {
        item->setToolTip(text);
        // From its beginning also as a column's name, which is centred.
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return item;
}

// Number and date cells are shown as ReadEventValue and ReadEventDate give them with the request's
// context. A cell that fails to parse, or a cell of any other kind, shows its raw text.
QString Shown(const files::FileCell& cell, const TextContext& context) {
    switch (cell.kind) {
        case files::CellKind::Number:
            if (auto value = files::ReadEventValue(cell.text, context.settings))
                return Q(value->text);
            break;
        case files::CellKind::Date:
            if (auto date = files::ReadEventDate(cell.text, context)) return Q(date->text);
            break;
        default:
            break;
    }
    return Q(cell.text);
}

}  // namespace

ImportDialog::ImportDialog(ImportRequest request, ImportMemory* memory, QWidget* parent)
    : QDialog(parent), request_(std::move(request)), memory_(memory) {
    setWindowTitle(QStringLiteral("Импорт таблицы событий"));
    auto* layout = new QVBoxLayout(this);
    auto* file = new QLabel(QStringLiteral("Файл: %1").arg(request_.fileName), this);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(file);

    auto* reading = new QHBoxLayout;
    // Adds a label bound to its box, so the label's & shortcut focuses the box, followed by 12
    // pixels of space.
    const auto labelled = [&](const QString& text, QWidget* box) {
        auto* label = new QLabel(text, this);
        label->setBuddy(box);
        reading->addWidget(label);
        reading->addWidget(box);
        reading->addSpacing(12);
    };
    // A workbook is reread by sheet and a text file by encoding and separator. Only one group of
    // boxes is made; the other pointers stay null, which reread tests.
    if (request_.source.workbook) {
        sheet_ = new QComboBox(this);
        sheet_->setObjectName("sheet");
        for (const std::string& name : request_.source.sheets) sheet_->addItem(Q(name));
        // Set before the signal is connected, so selecting the sheet here does not trigger reread.
        sheet_->setCurrentIndex(static_cast<int>(request_.source.sheet));
        labelled(QStringLiteral("&Лист:"), sheet_);
        connect(sheet_, &QComboBox::currentIndexChanged, this, [this] { reread(); });
    } else {
        encoding_ = new QComboBox(this);
        encoding_->setObjectName("encoding");
        for (const auto encoding : kEncodings) {
            encoding_->addItem(Q(std::string(files::EncodingName(encoding))),
                               static_cast<int>(encoding));
        }
        // The encoding list has no BOM variant, so a file detected as UTF-8 with a BOM is shown as
        // UTF-8.
        const auto found = request_.source.encoding == files::TextEncoding::Utf8WithBom
                               ? files::TextEncoding::Utf8
                               : request_.source.encoding;
        // If the detected encoding is not in the list, findData gives -1 and no item is selected.
        encoding_->setCurrentIndex(encoding_->findData(static_cast<int>(found)));
        labelled(QStringLiteral("&Кодировка:"), encoding_);
        separator_ = new QComboBox(this);
        separator_->setObjectName("separator");
        for (const auto& s : kSeparators)
            separator_->addItem(QString::fromUtf8(s.name), s.separator);
        // As with the encoding, a separator not in the list leaves the box with no item selected.
        separator_->setCurrentIndex(separator_->findData(request_.source.separator));
        labelled(QStringLiteral("&Разделитель:"), separator_);
        connect(encoding_, &QComboBox::currentIndexChanged, this, [this] { reread(); });
        connect(separator_, &QComboBox::currentIndexChanged, this, [this] { reread(); });
    }
    headerRows_ = new QSpinBox(this);
    headerRows_->setObjectName("headerRows");
    headerRows_->setRange(0, static_cast<int>(files::kHeaderRowsAtMost));
    labelled(QStringLiteral("Строк &заголовка:"), headerRows_);
    // Ignored while fillPreview or guess set the value themselves, and when the table has no rows.
    // Otherwise only the header rows change, so the chosen columns stay while the preview and
    // status are rebuilt.
    connect(headerRows_, &QSpinBox::valueChanged, this, [this](int rows) {
        if (filling_ || request_.source.table.rows.empty()) return;
        choice_.columns.headerRows = rows;
        fillPreview();
        update();
    });
    reading->addStretch();
    layout->addLayout(reading);

    preview_ = new QTableWidget(this);
    preview_->setObjectName("preview");
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->verticalHeader()->setVisible(false);
    // A column is at most as wide as 40 characters: its texts show by
    // their beginning.
    preview_->horizontalHeader()->setMaximumSectionSize(fontMetrics().averageCharWidth() * 40);
    preview_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    preview_->setMinimumSize(640, 320);
    layout->addWidget(preview_, 1);

    auto* sameDayRow = new QFormLayout;
    sameDay_ = new QComboBox(this);
    sameDay_->setObjectName("sameDay");
    sameDay_->addItem(QStringLiteral("оставить все"),
                      static_cast<int>(files::SameDayEvents::KeepAll));
    sameDay_->addItem(QStringLiteral("сложить значения"),
                      static_cast<int>(files::SameDayEvents::Sum));
    sameDay_->addItem(QStringLiteral("взять наибольшее значение"),
                      static_cast<int>(files::SameDayEvents::Maximum));
    sameDay_->addItem(QStringLiteral("взять первое значение"),
                      static_cast<int>(files::SameDayEvents::First));
    sameDayRow->addRow(QStringLiteral("&События одного дня:"), sameDay_);
    connect(sameDay_, &QComboBox::currentIndexChanged, this, [this] {
        // update reads the events again with the new rule; with no rows, nothing is read.
        choice_.sameDay = static_cast<files::SameDayEvents>(sameDay_->currentData().toInt());
        if (!request_.source.table.rows.empty()) update();
    });
    layout->addLayout(sameDayRow);

    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(this);
    import_ = buttons->addButton(QStringLiteral("&Импортировать"), QDialogButtonBox::AcceptRole);
    import_->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    // Closes only when update has read events. The column choice is remembered first, so the next
    // file with this header is read the same way.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!events_) return;
        rememberChoice();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // guess fills the preview, so the column widths summed below are already known.
    guess();
    // Wide enough for every column the screen has room for.
    int width = preview_->frameWidth() * 2 + preview_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < preview_->columnCount(); ++c) width += preview_->columnWidth(c);
    const QRect screen =
        (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // For example, three 100-pixel columns give about 300 pixels plus frame, scroll bar and
    // margins. That is under 640, so the dialog is 640 wide. The height is 560 unless 90% of the
    // screen is less.
    resize(std::clamp(width + 2 * layout->contentsMargins().left(), 640, screen.width() * 9 / 10),
           std::min(560, screen.height() * 9 / 10));
}

ImportDialog::~ImportDialog() = default;

std::optional<files::ImportedEvents> ImportDialog::Ask(QWidget* parent, ImportRequest request,
                                                       ImportMemory* memory) {
    ImportDialog dialog(std::move(request), memory, parent);
    // Only an accepted dialog has events, because the accept handler refuses to close without
    // them.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.events();
}

void ImportDialog::reread() {
    if (filling_) return;
    files::SourceReading reading;
    // A text file has both boxes. A workbook leaves the text settings at their defaults and names
    // the sheet instead.
    if (encoding_) {
        reading.text.encoding = static_cast<files::TextEncoding>(encoding_->currentData().toInt());
        reading.text.separator = static_cast<char>(separator_->currentData().toInt());
    }
    if (sheet_) reading.sheet = sheet_->currentText().toStdString();
    // The file is opened anew from its bytes, which the request holds through a shared pointer.
    auto source = files::OpenTable(*request_.bytes, reading);
    // On failure the old table, the choice, the unclear note, the events and the preview are all
    // cleared. The controls that need a table are disabled, and the error is shown as the status.
    // The reading boxes stay enabled so that another setting can be tried.
    if (!source) {
        request_.source.table = {};
        choice_.columns = {};
        unclear_.reset();
        events_.reset();
        headerRows_->setEnabled(false);
        sameDay_->setEnabled(false);
        preview_->clear();
        preview_->setRowCount(0);
        preview_->setColumnCount(0);
        status_->setText(WithoutRefusal(source.error()));
        import_->setEnabled(false);
        return;
    }
    // The workbook flag is carried over from the old source rather than taken from the new one, so
    // it keeps matching the boxes the constructor made.
    const bool workbook = request_.source.workbook;
    request_.source = std::move(source).value();
    request_.source.workbook = workbook;
    headerRows_->setEnabled(true);
    sameDay_->setEnabled(true);
    // A reread table has its columns guessed afresh; the earlier choice is not kept.
    guess();
}

void ImportDialog::guess() {
    const files::ColumnGuess guessed = files::GuessColumns(request_.source.table, request_.context);
    choice_.columns = guessed.choice;
    unclear_ = guessed.unclear;
    // Memory is keyed by column names, so it is consulted only when the guess found header rows. A
    // remembered choice replaces the guess and drops its unclear note.
    if (memory_ && guessed.choice.headerRows > 0) {
        const auto header = files::ColumnNames(request_.source.table, guessed.choice.headerRows);
        if (const auto remembered = memory_->recall(header)) {
            choice_.columns = *remembered;
            unclear_.reset();
        }
    }
    // Without the flag, setting the spin box would run its handler, which would refill the preview
    // and update a second time.
    filling_ = true;
    headerRows_->setValue(choice_.columns.headerRows);
    filling_ = false;
    fillPreview();
    update();
}

void ImportDialog::fillPreview() {
    // Keeps roleChosen and the header-row handler from running while the boxes and items are
    // rebuilt.
    filling_ = true;
    const files::FileCells& table = request_.source.table;
    const int columns = static_cast<int>(table.columnCount());
    const int shown = std::min<int>(static_cast<int>(table.rows.size()), kPreviewRows);
    preview_->clear();
    preview_->setColumnCount(columns);
    // One row more than is shown: row 0 holds the role boxes, so table row r becomes preview row r
    // + 1.
    preview_->setRowCount(shown + 1);
    const auto names = files::ColumnNames(table, choice_.columns.headerRows);
    for (int c = 0; c < columns; ++c) {
        preview_->setHorizontalHeaderItem(
            c, PreviewItem(QStringLiteral("%1. %2").arg(c + 1).arg(Q(names[c]))));
    }
    for (int c = 0; c < columns; ++c) {
        auto* box = new QComboBox(preview_);
        box->addItems({QStringLiteral("не используется"), QStringLiteral("дата"),
                       QStringLiteral("время"), QStringLiteral("значение")});
        box->setAccessibleName(QStringLiteral("Роль столбца %1").arg(c + 1));
        const auto column = static_cast<std::size_t>(c);
        const auto& chosen = choice_.columns;
        // A column with no role shows as unused. The index is set before the connect, so this does
        // not call roleChosen.
        box->setCurrentIndex(chosen.date == column    ? Date
                             : chosen.time == column  ? Time
                             : chosen.value == column ? Value
                                                      : Unused);
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, c](int role) { roleChosen(c, role); });
        preview_->setCellWidget(0, c, box);
    }
    for (int r = 0; r < shown; ++r) {
        const auto& row = table.rows[static_cast<std::size_t>(r)];
        const bool header = r < choice_.columns.headerRows;
        // Rows shorter than the column count leave their last cells empty.
        for (int c = 0; c < columns && c < static_cast<int>(row.size()); ++c) {
            auto* item = PreviewItem(Shown(row[static_cast<std::size_t>(c)], request_.context));
            if (header) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            preview_->setItem(r + 1, c, item);
        }
    }
    preview_->resizeColumnsToContents();
    filling_ = false;
}

QComboBox* ImportDialog::roleBox(int column) const {
    return qobject_cast<QComboBox*>(preview_->cellWidget(0, column));
}

void ImportDialog::roleChosen(int column, int role) {
    if (filling_) return;
    auto& chosen = choice_.columns;
    const auto c = static_cast<std::size_t>(column);
    // A role is one column's: choosing it for one frees the one that had it.
    for (auto* slot : {&chosen.date, &chosen.time, &chosen.value}) {
        if (*slot == c) slot->reset();
    }
    if (role == Date) chosen.date = c;
    if (role == Time) chosen.time = c;
    if (role == Value) {
        chosen.value = c;
        // The unclear note explains why no value column was found, so it is dropped once one is
        // chosen.
        unclear_.reset();
    }
    // The preview is rebuilt so that every box shows the roles after the change, including a box
    // whose role was just taken away.
    fillPreview();
    update();
}

void ImportDialog::update() {
    // Cleared first, so import stays disabled unless ReadEvents succeeds below.
    events_.reset();
    const auto& chosen = choice_.columns;
    const auto names = files::ColumnNames(request_.source.table, chosen.headerRows);
    const auto name = [&](std::size_t c) { return Q(files::QuotedInMessage(names[c])); };
    QStringList lines;
    if (request_.source.table.rows.empty()) {
        status_->setText(QStringLiteral("В таблице нет ни одной непустой строки."));
        import_->setEnabled(false);
        return;
    }
    // The column summary appears only when both required roles are set; the time column is
    // optional.
    if (chosen.date && chosen.value) {
        QString from = QStringLiteral("Даты — из столбца %1").arg(name(*chosen.date));
        if (chosen.time) from += QStringLiteral(", время — из столбца %1").arg(name(*chosen.time));
        from += QStringLiteral(", значения — из столбца %1.").arg(name(*chosen.value));
        lines << from;
    }
    if (!chosen.date) {
        lines << QStringLiteral("Выберите столбец дат: роль «дата» в строке над таблицей.");
    } else if (!chosen.value) {
        QString why = unclear_ ? WithoutRefusal(*unclear_) + QStringLiteral(". ") : QString();
        lines << why + QStringLiteral(
                           "Выберите столбец значений: роль «значение» в строке над таблицей.");
    } else {
        auto events = files::ReadEvents(request_.source.table, choice_, request_.context);
        if (!events) {
            lines << WithoutRefusal(events.error());
        } else {
            const int64_t read = events->rowsRead;
            const auto count = static_cast<int64_t>(events->rows.size());
            QString total = QStringLiteral("Строк с событиями: %1, все читаются.").arg(read);
            // Fewer events than rows read means the same-day rule merged some of them. Otherwise,
            // days with several events are counted to suggest that rule. For example, 120 rows
            // giving 100 events reports 100 left.
            if (count != read) {
                total += QStringLiteral(" События одного дня объединены: останется %1.")
                             .arg(Q(CountOf(count, nouns::kEvent)));
            } else if (const int64_t days = files::DaysWithSeveralEvents(*events)) {
                total += QStringLiteral(
                             " В %1 по нескольку событий; их можно объединить: «События одного "
                             "дня».")
                             .arg(Q(CountOf(days, {"дне", "днях", "днях"})));
            }
            lines << total;
            events_ = std::move(events).value();
        }
    }
    status_->setText(lines.join('\n'));
    import_->setEnabled(events_.has_value());
}

void ImportDialog::rememberChoice() {
    // Nothing is remembered without header rows, because their names form the key.
    if (!memory_ || choice_.columns.headerRows == 0) return;
    memory_->remember(files::ColumnNames(request_.source.table, choice_.columns.headerRows),
                      choice_.columns);
}

QString ImportDialog::statusText() const {
    return status_->text();
}

}  // namespace torv
