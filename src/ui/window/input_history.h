#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <optional>
#include <vector>

#include "form/work_document.h"
#include "text/form_texts.h"
#include "ui/grid/string_grid.h"

namespace torv {

class TForm2;

/// The steps that changed the window's input, for undo and redo: a typed
/// cell, a paste (all its cells, and the rows it added, one step), a
/// confirmed count, and every replace of the whole input (an open, an
/// import, a restore). A cell step keeps only its cells; a replace keeps the
/// texts before and after it. The steps outlive runs; undo and redo wait
/// while a run reads the texts.
class InputHistory : public QObject {
    Q_OBJECT

public:
    explicit InputHistory(TForm2& window);

    QUndoStack& stack() { return stack_; }

    /// Runs `change`, which may replace any of the window's texts, and keeps
    /// it as the step `label` when it changed them.
    void record(const QString& label, const std::function<void()>& change);
    /// Cells the user changed in the input table, as the grid tells them.
    void cellsEdited(const std::vector<StringGrid::CellEdit>& edits, bool pasted);
    /// A paste is about to grow the table: its rows added and its cells are
    /// then one step.
    void pasteGrows();
    /// The paste that was to grow the table did not.
    void pasteRefused() { beforePaste_.reset(); }

    /// Undo and redo, unless a run reads the texts now.
    void undo();
    void redo();
    /// Whether a step is being undone or redone now: its changes are no new
    /// step.
    bool replaying() const { return replaying_; }

private:
    friend class HistoryStep;
    /// Pushes the replace from `texts` and `origin` to the window's state
    /// now as the step `label`, unless nothing changed.
    void pushReplace(const QString& label, FormTexts texts, InputOrigin origin);
    TForm2& window_;
    QUndoStack stack_;
    /// The texts before a paste that grows the table.
    std::optional<FormTexts> beforePaste_;
    bool replaying_ = false;
};

}  // namespace torv
