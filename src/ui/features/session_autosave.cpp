/*
 * Writes the window's session to a file of its own and offers earlier sessions back. Each field or
 * cell change reaches changed(), which arms a single-shot timer; saveNow() writes atomically,
 * clears the dirty flag, and on failure starts a repeating retry and tells once in a notice.
 * Listings of kept sessions run on a worker thread through listing_; requests made meanwhile fold
 * into one follow-up, and listed() updates the restore action and serves a pending
 * unclosed-session offer. An event filter on the window saves before a close, asking when that
 * fails, and relists on activation.
 */
#include "ui/features/session_autosave.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "files/atomic_file.h"
#include "files/session_file.h"
#include "files/session_format.h"
#include "qt/extended_concurrent.h"
#include "qt/question.h"
#include "text/russian_plural.h"
#include "ui/features/file_access.h"
#include "ui/features/replace_guard.h"
#include "ui/messages/error_report.h"
#include "ui/messages/notice.h"
#include "ui/window/main_window.h"

namespace torv {
namespace {

// Used as: write after this quiet pause; never later than the ceiling after the first unsaved
// change; retry a failed write at the last interval.
constexpr int kDelayMs = 1000;
constexpr int kCeilingMs = 3000;
constexpr int kRetryMs = 5000;

/// A leftover of a write cut short is at least this old.
constexpr auto kLeftoverAge = std::chrono::minutes(10);

// One list row: time written, row count, then the summary's first dates, with an ellipsis when
// rows outnumber them, e.g. 171 rows and three dates end in «…».
QString SessionLine(const KeptSession& s) {
    QString line = s.written.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) +
                   QStringLiteral(" — ") + QString::fromStdString(CountOf(s.rows, nouns::kRow));
    if (!s.firstDates.isEmpty()) {
        line += QStringLiteral(": ") + s.firstDates.join(QStringLiteral(", "));
        if (s.rows > s.firstDates.size()) line += QStringLiteral("…");
    }
    return line;
}

/// The list of kept sessions; the index chosen, -1 for none.
int ChooseInList(QWidget* parent, const std::vector<KeptSession>& sessions) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Восстановить предыдущий сеанс"));
    auto* label =
        new QLabel(QStringLiteral("Сеансы, оставленные окнами torv, новые сверху:"), &dialog);
    auto* list = new QListWidget(&dialog);
    for (const KeptSession& s : sessions) list->addItem(SessionLine(s));
    // The newest entry is preselected, so «Восстановить» with no click restores it.
    list->setCurrentRow(0);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Open)->setText(QStringLiteral("Восстановить"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(520, 300);
    // Cancel or closing the dialog gives -1.
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

}  // namespace

QString SessionAutosave::DataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

SessionAutosave::SessionAutosave(TForm2& window)
    : window_(window),
      store_(std::make_unique<SessionStore>(DataFolder())),
      delayMs_(kDelayMs),
      ceilingMs_(kCeilingMs),
      seen_(std::make_shared<SessionStore::SeenFiles>()) {
    setObjectName("SessionAutosave");
    // Only folders at least kLeftoverAge old are removed, so a write still going on in another
    // window keeps its temporary folder.
    files::RemoveLeftoverTemporaryFolders(LocalPath(DataFolder()), kLeftoverAge);

    // timer_ fires once per arming; retry_ repeats until a successful write stops it.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SessionAutosave::saveNow);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &SessionAutosave::saveNow);

    // The table outlives this object only while the window is destroyed;
    // the guard keeps a late change from reaching it.
    QPointer<SessionAutosave> self(this);
    window.inputTable().AddListener([self](CellTable::Change) {
        if (self) self->changed();
    });
    connect(&window, &TForm2::fieldChanged, this, &SessionAutosave::changed);
    // The filter sees the window's Close and WindowActivate events; see eventFilter.
    window.installEventFilter(this);

    restore_ = new QAction(QStringLiteral("Восстановить предыдущий сеанс…"), this);
    connect(restore_, &QAction::triggered, this, &SessionAutosave::restorePrevious);
    window.addTableAction(restore_, TForm2::InputMenu);
    // Enabled once the listing has found a session.
    restore_->setEnabled(false);
    connect(&listing_, &QFutureWatcher<std::vector<KeptSession>>::finished, this,
            &SessionAutosave::listed);
    // The first listing removes nothing; its end enables the restore action when sessions exist.
    listSessions(false);

    if (const auto& failure = store_->failure()) {
        // Told once the window is on the screen.
        QTimer::singleShot(0, this, [this, reason = *failure] {
            tell("Папка " + DataFolder().toStdString() + " недоступна для записи (" +
                 reason.toStdString() +
                 "): введенное не будет сохраняться автоматически. Сохраняйте сеанс "
                 "командой «Сохранить как…» (Ctrl+Shift+S)");
        });
    }
}

SessionAutosave::~SessionAutosave() {
    // The listing reads the store.
    listing_.waitForFinished();
}

void SessionAutosave::listSessions(bool removeOld) {
    // A running listing is not interrupted: the request sets listAgain_, and removeAgain_ stays
    // true once any folded request asked for removal, so a pending prune is not lost to a plain
    // relist.
    if (listing_.isRunning()) {
        listAgain_ = true;
        removeAgain_ = removeAgain_ || removeOld;
        return;
    }
    const SessionStore* store = store_.get();
    // The task captures a raw store pointer and a shared copy of seen_; the destructor waits for
    // it, so the store outlives the task.
    listing_.setFuture(RunExtended([store, seen = seen_, removeOld] {
        return removeOld ? store->removeOld(seen.get()) : store->previous(seen.get());
    }));
}

void SessionAutosave::listed() {
    // Each result is stored and updates the action, but the signal and the offer wait for the last
    // folded listing, so the offer reads the freshest list.
    sessions_ = listing_.result();
    listedOnce_ = true;
    restore_->setEnabled(!sessions_.empty());
    if (listAgain_) {
        listAgain_ = false;
        const bool removeOld = std::exchange(removeAgain_, false);
        listSessions(removeOld);
        return;
    }
    emit sessionsListed();
    offerFromListing();
}

void SessionAutosave::tell(const std::string& message) {
    if (!notice_) notice_ = new Notice(&window_);
    notice_->tell(QString::fromStdString(message));
}

void SessionAutosave::changed() {
    // Restarted only on the first change after a write, so the ceiling counts from that change.
    if (!dirty_) unsavedSince_.start();
    dirty_ = true;
    // A pause of the delay writes, and so does the ceiling, whatever comes.
    const int left = ceilingMs_ - static_cast<int>(unsavedSince_.elapsed());
    timer_.start(std::max(0, std::min(delayMs_, left)));
}

bool SessionAutosave::saveNow() {
    timer_.stop();
    // With nothing pending it reports success without writing, which lets mayClose close without
    // asking.
    if (!dirty_) return true;
    const auto written = files::WriteFileAtomically(LocalPath(store_->path()),
                                                    files::SessionToJson(window_.texts()));
    if (written) {
        dirty_ = false;
        retry_.stop();
        failureShown_ = false;
        // What it told is no longer true.
        if (notice_) notice_->hide();
        // This window's session is on the disk: the oldest may go.
        if (!std::exchange(removedOld_, true)) listSessions(true);
        return true;
    }
    // Kept as changed: the next change and the retry write it again.
    if (!retry_.isActive()) retry_.start();
    // failureShown_ is cleared on success, so a later failure is told again.
    if (!failureShown_) {
        failureShown_ = true;
        tell("Сеанс не сохранен автоматически в папке " + DataFolder().toStdString() + ".\n" +
             written.error() +
             ".\nСохранение повторяется каждые несколько секунд; пока оно не удастся, "
             "сохраните сеанс командой «Сохранить как…» (Ctrl+Shift+S)");
    }
    return false;
}

void SessionAutosave::restorePrevious() {
    if (!ReadyForFiles(window_)) return;
    // As last listed: the list is made on a worker thread.
    const std::vector<KeptSession> sessions = sessions_;
    if (sessions.empty()) {
        ShowErrorReport(
            "Предыдущего сеанса нет: он сохраняется, когда в окне torv что-нибудь введено");
        return;
    }
    // chooser_ replaces the dialog; any index outside the list counts as none.
    const int chosen = chooser_ ? chooser_(sessions) : ChooseInList(&window_, sessions);
    if (chosen < 0 || chosen >= static_cast<int>(sessions.size())) return;
    restore(sessions[chosen]);
}

void SessionAutosave::restore(const KeptSession& kept) {
    // The file is read again here, not taken from the listing, and a read error is shown before
    // any replace question.
    const auto session = files::ReadSessionFile(LocalPath(kept.path));
    if (!session) {
        ShowErrorReport("Предыдущий сеанс не восстановлен.\n" + session.error());
        return;
    }
    // With a guard the user may cancel, and the replace becomes an undoable step; without one the
    // session is shown directly.
    if (guard_ && !guard_->mayReplace()) return;
    if (guard_) {
        guard_->replace(QStringLiteral("восстановление сеанса"),
                        [&] { ShowOpenedSession(window_, *session); });
    } else {
        ShowOpenedSession(window_, *session);
    }
}

void SessionAutosave::offerUnclosedSession() {
    offerPending_ = true;
    // Otherwise the listing's end makes the offer.
    if (listedOnce_ && !listing_.isRunning() && !listAgain_) offerFromListing();
}

void SessionAutosave::offerFromListing() {
    if (!offerPending_) return;
    offerPending_ = false;
    // sessions_ is sorted newest first, so this finds the newest unclosed session.
    const auto unclosed = std::find_if(sessions_.begin(), sessions_.end(),
                                       [](const KeptSession& s) { return s.unclosed; });
    if (unclosed == sessions_.end()) return;
    // Copied because a listing ending during the modal question may reassign sessions_.
    const KeptSession kept = *unclosed;
    // Offered once, whatever the answer.
    SessionStore::MarkClosed(kept.path);
    const QString question =
        QStringLiteral("Найден сеанс, не закрытый при прошлом запуске (%1, %2). Восстановить?")
            .arg(QString::fromStdString(CountOf(kept.rows, nouns::kRow)),
                 kept.written.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    const bool restoreIt = offerAnswer_ ? offerAnswer_(question)
                                        : AskQuestion(&window_, QMessageBox::Question, question, {},
                                                      {QStringLiteral("Восстановить"),
                                                       QStringLiteral("Не восстанавливать")}) == 0;
    if (restoreIt) restore(kept);
}

bool SessionAutosave::mayClose() {
    if (saveNow()) return true;
    const int answer =
        AskQuestion(&window_, QMessageBox::Warning,
                    QStringLiteral("Сеанс не удалось сохранить автоматически: введенное будет "
                                   "потеряно, если закрыть окно без сохранения."),
                    QString(),
                    {QStringLiteral("Сохранить как…"), QStringLiteral("Закрыть без сохранения"),
                     QStringLiteral("Отмена")});
    // 1 closes and loses the input; 0 closes only when a save-as callback is set and reports
    // success; any other answer keeps the window open.
    if (answer == 1) return true;
    if (answer == 0) return saveAs_ && saveAs_();
    return false;
}

bool SessionAutosave::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        // While a run is going on, this filter neither saves nor holds the window open.
        if (event->type() == QEvent::Close && !window_.isRunning() && !mayClose()) {
            event->ignore();
            // Consuming the ignored event keeps the window open.
            return true;
        }
        // Windows that closed meanwhile may have left sessions to restore.
        if (event->type() == QEvent::WindowActivate) listSessions(false);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace torv
