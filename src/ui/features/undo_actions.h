#pragma once

#include <QObject>

class QAction;

namespace torv {

class TForm2;

/// «Отменить: …» (Ctrl+Z) and «Повторить: …» (Ctrl+Y, Ctrl+Shift+Z) in the
/// input table's menu: the window's input steps taken back and made again,
/// each named as the step it takes («Отменить: вставка 161 строки»).
class UndoActions : public QObject {
    Q_OBJECT

public:
    explicit UndoActions(TForm2& window);

    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }

private:
    void update();

    TForm2& window_;
    QAction* undo_;
    QAction* redo_;
};

}  // namespace torv
