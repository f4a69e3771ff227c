#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "text/form_texts.h"

class QAction;

namespace torv {

class TForm2;

/// Keeps what the user typed from being replaced unasked: opening a file,
/// importing a table or restoring a session over input that differs from
/// the last opened or saved state asks «Сохранить изменения?» first, and
/// Ctrl+Z in the input table brings back what the last replace replaced.
class ReplaceGuard : public QObject {
    Q_OBJECT

public:
    explicit ReplaceGuard(TForm2& window);

    /// What «Сохранить» in the question does; true when saved.
    void setSave(std::function<bool()> save) { save_ = std::move(save); }
    /// Answers the question in place of the user, for tests: 0 save, 1 do
    /// not save, 2 cancel.
    void setAnswer(std::function<int()> answer) { answer_ = std::move(answer); }

    /// Whether the window's texts may be replaced now: true when they are
    /// those last opened or saved, or the user chose to save or not to.
    bool mayReplace();
    /// Runs `replace`, keeping what it replaces for Ctrl+Z; the state it
    /// leaves counts as opened.
    void replace(const std::function<void()>& replace);
    /// The window's texts are now on disk as they stand.
    void saved();

    QAction* undoAction() const { return undo_; }

public slots:
    /// Brings back what the last replace replaced.
    void undoReplace();

private:
    TForm2& window_;
    FormTexts known_;
    std::optional<FormTexts> replaced_;
    std::function<bool()> save_;
    std::function<int()> answer_;
    QAction* undo_;
};

}  // namespace torv
