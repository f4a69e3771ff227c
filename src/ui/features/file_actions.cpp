/*
 * Opens, saves and exports the window's files from menu actions, shortcuts and drag and drop. An
 * open reads the file on a worker behind a delayed progress dialog. A table then goes through the
 * import chooser, and the result replaces the inputs through the replace guard so it can be
 * undone. Saves write the session atomically and remember its path for later Сохранить. Exports
 * need the latest run's record. Every failure ends in the error box and leaves the window as it
 * was.
 */
#include "ui/features/file_actions.h"

#include <QAction>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

#include "files/atomic_file.h"
#include "files/file_bytes.h"
#include "files/file_messages.h"
#include "files/import/event_table.h"
#include "files/import/opened_table.h"
#include "files/opened_input.h"
#include "files/result_export.h"
#include "files/session_file.h"
#include "files/session_format.h"
#include "platform/system_settings.h"
#include "qt/background_task.h"
#include "ui/features/file_access.h"
#include "ui/features/replace_guard.h"
#include "ui/features/run_changes.h"
#include "ui/import/import_dialog.h"
#include "ui/messages/error_report.h"
#include "ui/window/main_window.h"

namespace torv {
namespace {

/// The one local file a drag carries, or an empty text.
QString DraggedFile(const QMimeData* data) {
    // Several files, or a non-local URL, give an empty text, and the drag is then refused.
    if (!data || !data->hasUrls() || data->urls().size() != 1) return QString();
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

/// The name with `suffix` added when it has none.
QString WithSuffix(const QString& path, const QString& suffix) {
    // "res" becomes "res.xlsx"; "res.csv" is kept as is, whatever filter was chosen.
    return QFileInfo(path).suffix().isEmpty() ? path + "." + suffix : path;
}

}  // namespace

FileActions::FileActions(TForm2& window) : window_(window), memory_(ImportMemory::InDataFolder()) {
    setObjectName("FileActions");
    // Each action belongs to the window, goes into every table menu and calls a slot of this
    // object.
    auto action = [&](const QString& text, QKeySequence key, void (FileActions::*slot)()) {
        auto* a = new QAction(text, &window);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        window.addTableAction(a, TForm2::AllTableMenus);
        return a;
    };
    open_ =
        action(QStringLiteral("Открыть…"), QKeySequence(Qt::CTRL | Qt::Key_O), &FileActions::open);
    save_ =
        action(QStringLiteral("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S), &FileActions::save);
    saveAs_ = action(QStringLiteral("Сохранить как…"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &FileActions::saveAs);
    export_ = action(QStringLiteral("Экспорт результатов…"), QKeySequence(Qt::CTRL | Qt::Key_E),
                     &FileActions::exportResults);

    // A file dropped anywhere on the window opens, over the fields too,
    // which would otherwise take its name as text.
    window.setAcceptDrops(true);
    window.installWindowFilter(this);
}

namespace {

/// What reading a file the window opens gives: a session, the cells of a
/// table of events and the bytes they were read from, or the message of why
/// neither.
struct OpenedFile {
    // Set only when the file held a session.
    std::optional<FormTexts> session;
    // Set only when the file held a table of events.
    std::optional<files::OpenedTable> table;
    // Kept only with a table, for the import request.
    std::shared_ptr<const std::string> bytes;
    // Empty on success; a non-empty text means neither of the above is used.
    std::string failure;
};

// Runs on the worker thread; it turns failure to read or recognise the file, and lack of memory,
// into a message, while other exceptions pass through.
OpenedFile ReadOpenedFile(const std::filesystem::path& file) {
    OpenedFile opened;
    try {
        auto bytes = files::ReadFileBytes(file);
        if (!bytes) {
            opened.failure = bytes.error();
            return opened;
        }
        auto input = files::OpenInput(file, *bytes);
        if (!input) {
            opened.failure =
                "Файл " + files::QuotedFileName(file) + " не открыт.\n" + input.error();
            return opened;
        }
        opened.session = std::move(input->session);
        opened.table = std::move(input->table);
        // The bytes are moved, not copied, into the shared buffer the import request carries.
        if (opened.table)
            opened.bytes = std::make_shared<const std::string>(std::move(bytes).value());
        return opened;
    } catch (const std::bad_alloc&) {
        return {{},
                {},
                {},
                "Файл " + files::QuotedFileName(file) + " не открыт: для него не хватает памяти"};
    }
}

/// How long a file may take to read before the window shows its progress.
constexpr int kQuietMs = 300;

}  // namespace

bool FileActions::openFile(const QString& path) {
    // Not inside another open (its import dialog, its question) nor inside
    // a wait for other work.
    if (!ReadyForFiles(window_) || opening_ || WaitingOffThread()) return false;
    opening_ = true;
    // The guard clears the flag on every return below, the early ones included.
    const auto done = qScopeGuard([this] { opening_ = false; });
    const std::filesystem::path file = LocalPath(path);
    // Read on a worker: a large file keeps the window repainting, and the
    // user may stop waiting for it. The file is read whole either way; a
    // cancelled reading's result is dropped. The progress is gone before
    // anything else opens.
    const auto read = [&]() -> std::optional<OpenedFile> {
        // The worker gets its own copies of `file` and the shared result, so a cancelled read that
        // finishes later still writes into live memory.
        const auto result = std::make_shared<OpenedFile>();
        // The progress dialog is built only if the read outlasts kQuietMs, and its Отмена stops
        // the wait.
        const WaitEnd end = WaitOffThread(
            [file, result] { *result = ReadOpenedFile(file); }, kQuietMs,
            [&](const std::function<void()>& stopWaiting) {
                auto progress = std::make_unique<QProgressDialog>(
                    QString::fromStdString("Чтение файла " + files::QuotedFileName(file) + "…"),
                    QStringLiteral("Отмена"), 0, 0, &window_);
                progress->setWindowTitle(QStringLiteral("Открытие файла"));
                progress->setWindowModality(Qt::WindowModal);
                progress->setMinimumDuration(0);
                connect(progress.get(), &QProgressDialog::canceled, progress.get(), stopWaiting);
                progress->show();
                return progress;
            });
        // A cancelled or abandoned wait opens nothing and reports nothing.
        if (end != WaitEnd::Finished) return std::nullopt;
        return std::move(*result);
    };
    std::optional<OpenedFile> reading = read();
    if (!reading) return false;
    OpenedFile& opened = *reading;
    if (!opened.failure.empty()) {
        ShowErrorReport(opened.failure);
        return false;
    }
    const QString name = QFileInfo(path).fileName();
    std::optional<files::ImportedEvents> events;
    // Only tables need columns chosen; a session is used as read.
    if (opened.table) {
        ImportRequest request{name, opened.bytes, std::move(*opened.table),
                              TextContext{window_.settings(), platform::Today()}};
        // A cancelled choice returns nullopt, and nothing is opened.
        events = importChooser_ ? importChooser_(&window_, std::move(request))
                                : ImportDialog::Ask(&window_, std::move(request), &memory_);
        if (!events) return false;
    }
    // Asked only after the import is chosen, so cancelling here drops the chosen columns too.
    if (guard_ && !guard_->mayReplace()) return false;
    // A session replaces all texts and becomes the file Сохранить writes; a table replaces only
    // the input rows and leaves `sessionPath_` as it was.
    const auto apply = [&] {
        // Within the step: an undone open gives back the rows' origin too.
        window_.document().SetOrigin(
            {opened.session ? InputOrigin::Session : InputOrigin::Table, name.toStdString()});
        if (opened.session) {
            ShowOpenedSession(window_, *opened.session);
            sessionPath_ = path;
        } else {
            window_.setInputRows(files::RowTextsOf(*events));
        }
    };
    // With a guard, `apply` is handed to it under a label naming the step, and the guard takes the
    // resulting texts as the known ones.
    if (guard_) {
        guard_->replace(opened.session ? QStringLiteral("открытие сеанса «%1»").arg(name)
                                       : QStringLiteral("импорт таблицы «%1»").arg(name),
                        apply);
    } else {
        apply();
    }
    return true;
}

bool FileActions::saveSessionTo(const QString& path) {
    // The session is serialised from the window's texts as they stand now.
    const auto written =
        files::WriteFileAtomically(LocalPath(path), files::SessionToJson(window_.texts()));
    // On failure `sessionPath_` and the guard's known texts stay as they were.
    if (!written) {
        ShowErrorReport("Сеанс не сохранен.\n" + written.error());
        return false;
    }
    // The saved texts become the known ones, so the next open asks nothing until they change.
    if (guard_) guard_->saved();
    sessionPath_ = path;
    return true;
}

files::RunFacts FileActions::runFacts() const {
    const auto& basis = window_.document().RunBasis();
    // Without a run basis the origin is empty; the version comes from the TORV_VERSION macro.
    return {basis ? OriginText(basis->origin) : std::string(), TORV_VERSION};
}

bool FileActions::exportResultsTo(const QString& path) {
    const auto record = window_.session().Record();
    // Only the presence of a record is checked here; the menu's `exportResults` also requires it
    // to be the latest.
    if (!record) {
        ShowErrorReport("Результатов пока нет: сначала выполните расчет");
        return false;
    }
    const auto written = files::ExportResults(*record, files::WindowExportHeaders(),
                                              window_.settings(), runFacts(), LocalPath(path));
    if (!written) {
        ShowErrorReport("Результаты не экспортированы.\n" + written.error());
        return false;
    }
    return true;
}

void FileActions::open() {
    if (!ReadyForFiles(window_)) return;
    const QString path = dialogs_.open(
        &window_, QStringLiteral("Открыть сеанс или таблицу событий"),
        QStringLiteral("Сеансы и таблицы событий (*.torv *.csv *.tsv *.txt *.xlsx *.ods);;Сеансы "
                       "torv (*.torv);;Таблицы событий (*.csv *.tsv *.txt *.xlsx *.ods);;Все "
                       "файлы (*)"));
    if (!path.isEmpty()) openFile(path);
}

void FileActions::save() {
    saveSession();
}

bool FileActions::saveSession() {
    // With no path yet, Сохранить behaves as Сохранить как….
    if (sessionPath_.isEmpty()) return saveSessionAs();
    return ReadyForFiles(window_) && saveSessionTo(sessionPath_);
}

void FileActions::saveAs() {
    saveSessionAs();
}

bool FileActions::saveSessionAs() {
    if (!ReadyForFiles(window_)) return false;
    // The suggestion is the last session file, so the dialog opens on it.
    const QString suggested = sessionPath_.isEmpty() ? QStringLiteral("Сеанс.torv") : sessionPath_;
    const QString path = dialogs_.save(&window_, QStringLiteral("Сохранить сеанс"), suggested,
                                       QStringLiteral("Сеансы torv (*.torv)"), nullptr);
    return !path.isEmpty() && saveSessionTo(WithSuffix(path, QStringLiteral("torv")));
}

void FileActions::exportResults() {
    if (!ReadyForFiles(window_)) return;
    if (!window_.session().Record()) {
        ShowErrorReport("Результатов пока нет: сначала выполните расчет");
        return;
    }
    // A record that is not the latest means the last run failed and the table is empty.
    if (!window_.session().RecordIsLatest()) {
        ShowErrorReport(
            "Последний расчет не завершился, и таблица результатов пуста: выполните расчет "
            "заново, чтобы экспортировать его результаты");
        return;
    }
    // The tracker may refuse, for instance after asking about inputs changed since the run.
    if (changes_ && !changes_->readyToSave()) return;
    const QString xlsx = QStringLiteral("Книга Excel (*.xlsx)");
    const QString csv = QStringLiteral("Текст CSV (*.csv)");
    const QString ics = QStringLiteral("Календарь iCalendar (*.ics)");
    // Starts as XLSX; the dialog writes back the filter the user ended with, which picks the
    // suffix added to a bare name.
    QString filter = xlsx;
    const QString path = dialogs_.save(
        &window_, QStringLiteral("Экспорт результатов"), QStringLiteral("Результаты.xlsx"),
        xlsx + QStringLiteral(";;") + csv + QStringLiteral(";;") + ics, &filter);
    if (path.isEmpty()) return;
    exportResultsTo(WithSuffix(path, filter == ics   ? QStringLiteral("ics")
                                     : filter == csv ? QStringLiteral("csv")
                                                     : QStringLiteral("xlsx")));
}

bool FileActions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            // Refused drags go to the base filter and keep their usual handling.
            if (DraggedFile(drag->mimeData()).isEmpty()) break;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = DraggedFile(drop->mimeData());
            if (path.isEmpty()) break;
            drop->acceptProposedAction();
            // Opened once the drop has ended: an error box must not open
            // inside the drag.
            QTimer::singleShot(0, this, [this, path] { openFile(path); });
            return true;
        }
        default:
            break;
    }
    // Everything not handled above takes the base filter's answer.
    return QObject::eventFilter(watched, event);
}

}  // namespace torv
