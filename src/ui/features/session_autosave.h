#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/features/session_store.h"
#include "ui/messages/notice.h"

class QAction;

namespace torv {

class ReplaceGuard;
class TForm2;

/// Keeps the window's session in the user's data folder, so that nothing
/// typed is lost: written (atomically) a moment after every change of a
/// field or an input cell, never more than a few seconds after the first
/// unsaved change however steadily the user types, and when the window
/// closes. Each window has a session file of its own (SessionStore), so
/// windows side by side never write over each other. A write that fails is
/// told once, in a notice that takes no focus (the user may be typing), and
/// retried on the next change and every few seconds; a window whose session
/// could not be written asks before it closes. The window starts empty:
/// «Восстановить предыдущий сеанс…» in the input table's menu lists the
/// sessions earlier windows left. That list is made on a worker thread, at
/// the start, after the window's first write (which removes the oldest) and
/// when the window is activated, each file read once: the folder may hold
/// files of any size, and neither the start nor a keystroke waits for them.
class SessionAutosave : public QObject {
    Q_OBJECT

public:
    explicit SessionAutosave(TForm2& window);
    ~SessionAutosave() override;

    /// The folder the sessions are kept in.
    static QString DataFolder();

    /// This window's session file.
    QString sessionPath() const { return store_->path(); }
    const SessionStore& store() const { return *store_; }

    /// Milliseconds between the last change and the write, and the most
    /// from the first unsaved change to the write.
    void setDelay(int ms) { delayMs_ = ms; }
    void setCeiling(int ms) { ceilingMs_ = ms; }
    QAction* restoreAction() const { return restore_; }
    /// Whether a change is not on the disk yet.
    bool hasUnsavedChanges() const { return dirty_; }

    /// What «Сохранить как…» in the close question does; true when saved.
    void setSaveAs(std::function<bool()> saveAs) { saveAs_ = std::move(saveAs); }
    /// Chooses the session to restore among those kept, newest first; -1
    /// for none. The default asks the user in a list.
    using SessionChooser = std::function<int(const std::vector<KeptSession>& sessions)>;
    void setChooser(SessionChooser chooser) { chooser_ = std::move(chooser); }
    /// What asks before a restore replaces what was typed.
    void setReplaceGuard(ReplaceGuard* guard) { guard_ = guard; }

    /// Writes the session now when it changed since the last write; false
    /// when the write failed.
    bool saveNow();

    /// Offers, once the previous sessions are listed, the newest one whose
    /// window ended without a normal close: «Найден сеанс, не закрытый при
    /// прошлом запуске (…). Восстановить?». Asked once for a session,
    /// whatever the answer; nothing is asked after normal closes.
    void offerUnclosedSession();
    /// The answer to that offer instead of asking, for tests: true restores.
    void setOfferAnswer(std::function<bool(const QString& question)> answer) {
        offerAnswer_ = std::move(answer);
    }

    /// The previous sessions as last listed, newest first.
    const std::vector<KeptSession>& listedSessions() const { return sessions_; }
    /// Whether a listing is going on.
    bool isListing() const { return listing_.isRunning(); }
    /// The notice that told the last failure; null before any.
    Notice* notice() const { return notice_; }

signals:
    /// A listing of the previous sessions ended (listedSessions()).
    void sessionsListed();

public slots:
    /// Lists the sessions earlier windows left and opens the one chosen, as
    /// opening it would.
    void restorePrevious();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();
    /// Lists the previous sessions on a worker thread, removing the oldest
    /// first when `removeOld`; a listing asked for while one goes on follows
    /// it.
    void listSessions(bool removeOld);
    void listed();
    /// Tells a failure of the autosave without taking the focus.
    void tell(const std::string& message);
    /// Makes the offer of offerUnclosedSession from the last listing.
    void offerFromListing();
    /// Opens a kept session as opening it would; told when it cannot.
    void restore(const KeptSession& kept);
    /// Asks what to do with a session that could not be written; false
    /// keeps the window open.
    bool mayClose();

    TForm2& window_;
    std::unique_ptr<SessionStore> store_;
    QTimer timer_;
    QTimer retry_;
    QElapsedTimer unsavedSince_;
    QAction* restore_;
    std::function<bool()> saveAs_;
    SessionChooser chooser_;
    std::function<bool(const QString&)> offerAnswer_;
    bool offerPending_ = false;
    /// A listing's result has reached sessions_.
    bool listedOnce_ = false;
    ReplaceGuard* guard_ = nullptr;
    int delayMs_;
    int ceilingMs_;
    bool dirty_ = false;
    /// The last write failed and the user was told.
    bool failureShown_ = false;
    QPointer<Notice> notice_;

    std::vector<KeptSession> sessions_;
    QFutureWatcher<std::vector<KeptSession>> listing_;
    /// What the listings found, used by one listing at a time.
    std::shared_ptr<SessionStore::SeenFiles> seen_;
    bool listAgain_ = false;
    bool removeAgain_ = false;
    /// The oldest sessions were removed after this window's first write.
    bool removedOld_ = false;
};

}  // namespace torv
