#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "files/import/event_table.h"
#include "files/run_facts.h"
#include "ui/features/file_dialogs.h"
#include "ui/import/import_memory.h"

class QAction;

namespace torv {
class ReplaceGuard;
class RunChanges;
struct ImportRequest;
}  // namespace torv

namespace torv {

class TForm2;

/// The window's files: Открыть… (a session, or a table of events through
/// the import dialog),
/// Сохранить and Сохранить как… (a session), Экспорт результатов… (CSV or
/// XLSX), each in the tables' context menus with its shortcut, and a file
/// dropped on the window. Failures are reported in the window's error box
/// and change nothing.
class FileActions : public QObject {
    Q_OBJECT

public:
    explicit FileActions(TForm2& window);

    /// Opens a session or imports a table of events, by the file's content.
    bool openFile(const QString& path);
    /// Saves the window's session there; it becomes the file Сохранить
    /// writes.
    bool saveSessionTo(const QString& path);
    /// Asks where and saves the session there, as Сохранить как… does;
    /// false when it was not saved.
    bool saveSessionAs();
    /// What an export or report says of the run: the file its rows were
    /// opened from when it started (not the one opened since), the
    /// program's version.
    files::RunFacts runFacts() const;
    /// Exports the latest run's results there, CSV, XLSX or ICS by the
    /// extension.
    bool exportResultsTo(const QString& path);

    /// The session file Сохранить writes without asking; empty until a
    /// session was opened or saved.
    const QString& sessionPath() const { return sessionPath_; }
    void setDialogs(FileDialogs dialogs) { dialogs_ = std::move(dialogs); }
    /// How the window asks for file names.
    const FileDialogs& dialogs() const { return dialogs_; }
    /// What chooses the columns of a table being opened; the import
    /// dialog unless replaced, for tests. Nothing when the user cancelled.
    using ImportChooser =
        std::function<std::optional<files::ImportedEvents>(QWidget* parent, ImportRequest request)>;
    void setImportChooser(ImportChooser chooser) { importChooser_ = std::move(chooser); }
    /// What asks before an open replaces what was typed.
    void setReplaceGuard(ReplaceGuard* guard) { guard_ = guard; }
    /// What asks before the results of a run older than the inputs are
    /// saved.
    void setRunChanges(RunChanges* changes) { changes_ = changes; }
    RunChanges* runChanges() const { return changes_; }
    /// Saves the session where Сохранить saves it, asking where the first
    /// time; false when it was not saved.
    bool saveSession();

    QAction* saveAsAction() const { return saveAs_; }
    QAction* exportAction() const { return export_; }

public slots:
    void open();
    void save();
    void saveAs();
    void exportResults();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm2& window_;
    FileDialogs dialogs_ = FileDialogs::Platform();
    RunChanges* changes_ = nullptr;
    /// A file is being read.
    bool opening_ = false;
    ReplaceGuard* guard_ = nullptr;
    ImportChooser importChooser_;
    /// The columns chosen for the headers of tables imported before.
    ImportMemory memory_;
    /// The session file the window's texts were last opened from or saved
    /// to, which «Сохранить» writes again.
    QString sessionPath_;
    QAction* open_;
    QAction* save_;
    QAction* saveAs_;
    QAction* export_;
};

}  // namespace torv
