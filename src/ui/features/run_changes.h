#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace torv {

class TForm2;

/// Whether the window's inputs changed after the run its record holds, so
/// that old results are not saved as if they were the inputs': every typed
/// cell, field, count or opened file advances the inputs' revision, and a
/// run keeps the revision it started from.
class RunChanges : public QObject {
    Q_OBJECT

public:
    explicit RunChanges(TForm2& window);

    /// The window's inputs changed after the record's run started.
    bool changedSinceRun() const;
    /// The inputs' revision: it advances with every change of them.
    uint64_t revision() const { return revision_; }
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
    void advance();

    TForm2& window_;
    uint64_t revision_ = 0;
    uint64_t runRevision_ = 0;
    std::function<Choice()> answer_;
};

}  // namespace torv
