#pragma once

#include <QObject>

class QAction;

namespace torv {

class TForm2;

/// «Запуск расчета» in the tables' context menus, with F9 (the spreadsheets'
/// recalculation key) and Ctrl+Enter: a run as the run button starts it,
/// from anywhere in the main window, with no mouse on the button.
class RunKeys : public QObject {
    Q_OBJECT

public:
    explicit RunKeys(TForm2& window);

    QAction* action() const { return action_; }

private:
    QAction* action_;
};

}  // namespace torv
