#pragma once

#include <QObject>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

#include "files/run_facts.h"

namespace torv {

class TForm2;

/// Whether the window's inputs changed after the run its record holds, and
/// what that run read, so that what is saved of a run describes that run and
/// not the window as it stands: every typed cell, field, count or opened
/// file advances the inputs' revision, and a run keeps the revision and the
/// source it started from.
class RunChanges : public QObject {
    Q_OBJECT

public:
    explicit RunChanges(TForm2& window);

    /// The file the window's rows now come from; empty when typed.
    void setSource(const QString& path) { source_ = path; }
    /// What the record's run read: its source file, the program.
    files::RunFacts factsOfRun() const;
    /// The window's inputs changed after the record's run started.
    bool changedSinceRun() const;
    /// The line a window showing the record's run gives while the inputs
    /// changed since: «Показан расчёт от 14:02 по 171 строке; данные с тех
    /// пор изменены». Empty when they did not.
    QString changedNote() const;
    /// The inputs' revision: it advances with every change of them.
    uint64_t revision() const { return revision_; }
    /// «Показан<what> от 14:02 по 171 строке; данные с тех пор изменены»:
    /// the line of a result made at `at` from `rows` rows.
    static QString ChangedNote(const QString& what, const QDateTime& at, int64_t rows);

signals:
    /// changedSinceRun() may have changed: an input changed, or a run
    /// ended.
    void changedSinceRunChanged();
    /// An input changed.
    void inputsChanged();

public:

    enum class Choice { Rerun, KeepOld, Cancel };
    /// Asks, when the inputs changed since the run, whether to save the old
    /// results or to run again first, and runs when asked to; whether to go
    /// on saving (the record is then the one to save).
    bool readyToSave();
    /// The answer readyToSave takes instead of asking, for tests; Cancel
    /// and the rest as the question's buttons.
    void setAnswer(std::function<Choice()> answer) { answer_ = std::move(answer); }

private:
    TForm2& window_;
    QString source_;
    QString runSource_;
    void advance();

    uint64_t revision_ = 0;
    uint64_t runRevision_ = 0;
    std::function<Choice()> answer_;
};

}  // namespace torv
