#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "text/form_texts.h"

namespace torv {

class TForm2;

/// Keeps what the user typed from being replaced unasked: opening a file,
/// importing a table or restoring a session over input that differs from
/// the last opened or saved state asks «Сохранить изменения?» first; each
/// replace is a step the window's undo takes back.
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
    /// Runs `replace` as the undoable step `label`; the state it leaves
    /// counts as opened.
    void replace(const QString& label, const std::function<void()>& replace);
    /// The window's texts are now on disk as they stand.
    void saved();

private:
    TForm2& window_;
    FormTexts known_;
    std::function<bool()> save_;
    std::function<int()> answer_;
};

}  // namespace torv
