#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/features/session_store.h"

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
/// reported once, in the window, and retried on the next change and every
/// few seconds; a window whose session could not be written asks before it
/// closes. The window starts empty: «Восстановить предыдущий сеанс…» in
/// the input table's menu lists the sessions earlier windows left.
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

public slots:
    /// Lists the sessions earlier windows left and opens the one chosen, as
    /// opening it would.
    void restorePrevious();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();
    void updateRestoreAction();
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
    ReplaceGuard* guard_ = nullptr;
    int delayMs_;
    int ceilingMs_;
    bool dirty_ = false;
    /// The last write failed and the user was told.
    bool failureShown_ = false;
};

}  // namespace torv
