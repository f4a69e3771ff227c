// The in-place editor of StringGrid: a line edit over the current cell whose
// every change goes to the cell at once.

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/grid/string_grid.h"
#include "ui/grid/string_grid_accessible.h"

namespace torv {

void StringGrid::openEditor(bool selectAll) {
    // Does nothing unless the Editing option is set or while an edit is already open.
    if (!settings_.options.testFlag(Editing)) return;
    if (editing_) return;
    // The anchor moves to the current cell, so the edited cell is the whole selection.
    anchorCol_ = currentCol();
    anchorRow_ = currentRow();
    ensureVisible(currentCol(), currentRow());
    editing_ = true;
    editCol_ = currentCol();
    editRow_ = currentRow();
    // Kept so that Escape can restore the text and closeEditor can record what changed.
    textBeforeEdit_ = table_->Cell(editCol_, editRow_);
    editor_->setFont(font());
    editor_->setAccessibleName(GridCellPlace(*this, editCol_, editRow_));
    editor_->setText(QString::fromStdString(textBeforeEdit_));
    // A full selection makes typing replace the text; end(false) puts the caret after the last
    // character with nothing selected.
    if (selectAll)
        editor_->selectAll();
    else
        editor_->end(false);
    placeEditor();
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void StringGrid::closeEditor() {
    if (!editing_) return;
    // Cleared before focus moves back to the grid. That move sends FocusOut to the editor, and
    // eventFilter ignores it while editing_ is false, so closeEditor does not run twice.
    editing_ = false;
    if (editor_->hasFocus()) setFocus(Qt::OtherFocusReason);
    editor_->hide();
    viewport()->update();
    // Every keystroke is already in the table, so one cellsEdited holds the whole edit. No signal
    // is sent when the text ends as it began, for example after Escape.
    if (const std::string& after = table_->Cell(editCol_, editRow_); after != textBeforeEdit_)
        emit cellsEdited({{editCol_, editRow_, textBeforeEdit_, after}}, false);
}

void StringGrid::placeEditor() {
    editor_->setGeometry(cellRect(editCol_, editRow_));
}

void StringGrid::onEditorEdited(const QString& text) {
    // Text changes that arrive while no edit is open never reach the table.
    if (editing_) table_->SetCell(editCol_, editRow_, text.toStdString());
}

// Returns true when the grid has used the key, so the line edit never sees it.
bool StringGrid::editorKey(QKeyEvent* e) {
    if (IsTabKey(e)) {
        const bool forward = IsForwardTab(e);
        if (settings_.options.testFlag(Tabs)) return handleTab(forward);
        closeEditor();
        focusNextPrevChild(forward);
        return true;
    }
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            closeEditor();
            return true;
        case Qt::Key_Escape:
            table_->SetCell(editCol_, editRow_, textBeforeEdit_);
            closeEditor();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Vertical moves go to the grid's own key handling.
            keyPressEvent(e);
            return true;
        default:
            break;
    }
    if (e->matches(QKeySequence::Paste)) {
        const QString text = QGuiApplication::clipboard()->text();
        // Only a multi-cell paste, with a tab or a newline, goes to the grid; plain text is pasted
        // by the line edit.
        if (text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n'))) {
            paste();
            return true;
        }
    }
    return false;
}

bool StringGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched == editor_ && editing_) {
        if (e->type() == QEvent::KeyPress) return editorKey(static_cast<QKeyEvent*>(e));
        if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // A popup, such as the line edit's context menu, or a window losing activation leaves
            // the edit open.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                closeEditor();
        }
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

}  // namespace torv
