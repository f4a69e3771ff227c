#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "files/import/event_table.h"
#include "files/import/opened_table.h"
#include "text/regional_settings.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace torv {

class ImportMemory;

/// What the import dialog shows: a file's bytes and its cells as first read.
struct ImportRequest {
    QString fileName;
    std::shared_ptr<const std::string> bytes;
    files::OpenedTable source;
    TextContext context;
};

/// «Импорт таблицы событий»: the first rows of a table as read, each column
/// with its role (date, time of day, value, not used) guessed and
/// changeable; the encoding and separator of a text file or the sheet of a
/// workbook; the header rows; what to do with events of one day; and how
/// many rows will be imported or why none can be. «Импортировать» is only
/// offered when every row can be read and the value column is chosen.
class ImportDialog : public QDialog {
    Q_OBJECT

public:
    /// Roles in the order of each column's box.
    enum Role { Unused, Date, Time, Value };

    ImportDialog(ImportRequest request, ImportMemory* memory, QWidget* parent = nullptr);
    ~ImportDialog() override;

    /// Shows the dialog and gives the events chosen, or nothing when the
    /// user cancelled.
    static std::optional<files::ImportedEvents> Ask(QWidget* parent, ImportRequest request,
                                                    ImportMemory* memory);

    /// The events the table gives as chosen now; nothing while it cannot be
    /// imported.
    const std::optional<files::ImportedEvents>& events() const { return events_; }
    /// Remembers the choice for the header, as «Импортировать» does.
    void rememberChoice();

    QComboBox* roleBox(int column) const;
    QComboBox* encodingBox() const { return encoding_; }
    QComboBox* separatorBox() const { return separator_; }
    QComboBox* sheetBox() const { return sheet_; }
    QSpinBox* headerRowsBox() const { return headerRows_; }
    QComboBox* sameDayBox() const { return sameDay_; }
    QPushButton* importButton() const { return import_; }
    QString statusText() const;

private:
    void reread();
    void guess();
    void fillPreview();
    void roleChosen(int column, int role);
    void update();

    ImportRequest request_;
    ImportMemory* memory_;
    files::ImportChoice choice_;
    std::optional<std::string> unclear_;
    std::optional<files::ImportedEvents> events_;
    QComboBox* encoding_ = nullptr;
    QComboBox* separator_ = nullptr;
    QComboBox* sheet_ = nullptr;
    QSpinBox* headerRows_ = nullptr;
    QComboBox* sameDay_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* import_ = nullptr;
    bool filling_ = false;
};

}  // namespace torv
