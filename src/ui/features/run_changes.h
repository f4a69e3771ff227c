#pragma once

#include <QObject>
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
    uint64_t revision_ = 0;
    uint64_t runRevision_ = 0;
    std::function<Choice()> answer_;
};

}  // namespace torv
