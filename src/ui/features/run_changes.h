#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace torv {

class TForm2;

/// Whether the window's inputs changed after the run its record holds, so
/// that old results are not saved as if they were the inputs' (the
/// window's document keeps the revision each result started from), and the
/// question before saving such results.
class RunChanges : public QObject {
    Q_OBJECT

public:
    explicit RunChanges(TForm2& window);

    /// The window's inputs changed after the record's run started.
    bool changedSinceRun() const;
    /// The line a window showing the record's run gives while the inputs
    /// changed since: «Показан расчёт от 14:02 по 171 строке; данные с тех
    /// пор изменены». Empty when they did not.
    QString changedNote() const;
    /// «<shown> от 14:02 по 171 строке; данные с тех пор изменены»: the line
    /// of a result made at `at` from `rows` rows, «Показана проверка» say.
    static QString ChangedNote(const QString& shown, const QDateTime& at, int64_t rows);

    enum class Choice { Rerun, KeepOld, Cancel };
    /// Asks, when the inputs changed since the run, whether to save the old
    /// results or to run again first, and runs when asked to; whether to go
    /// on saving (the record is then the one to save).
    bool readyToSave();
    /// The answer readyToSave takes instead of asking, for tests; Cancel
    /// and the rest as the question's buttons.
    void setAnswer(std::function<Choice()> answer) { answer_ = std::move(answer); }

signals:
    /// changedSinceRun() may have changed: an input changed, or a run
    /// ended.
    void changedSinceRunChanged();
    /// An input changed.
    void inputsChanged();

private:
    void changed();

    TForm2& window_;
    /// changedSinceRun() as last told.
    bool changedBefore_ = false;
    std::function<Choice()> answer_;
};

}  // namespace torv
