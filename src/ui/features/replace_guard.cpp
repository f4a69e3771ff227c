#include "ui/features/replace_guard.h"

#include <QAction>

#include "qt/question.h"
#include "ui/window/main_window.h"

namespace torv {

ReplaceGuard::ReplaceGuard(TForm2& window) : window_(window), known_(window.texts()) {
    undo_ = new QAction(QStringLiteral("Отменить замену данных"), this);
    undo_->setObjectName(QStringLiteral("undoReplaceAction"));
    undo_->setShortcut(QKeySequence::Undo);
    undo_->setEnabled(false);
    window.addTableAction(undo_, TForm2::InputMenu);
    connect(undo_, &QAction::triggered, this, &ReplaceGuard::undoReplace);
}

bool ReplaceGuard::mayReplace() {
    if (window_.texts() == known_) return true;
    int answer = 2;
    if (answer_) {
        answer = answer_();
    } else {
        answer =
            AskQuestion(&window_, QMessageBox::Question, QStringLiteral("Сохранить изменения?"),
                        QStringLiteral("Введенные данные будут заменены. Несохраненные изменения "
                                       "можно сохранить в сеанс."),
                        {QStringLiteral("Сохранить"), QStringLiteral("Не сохранять"),
                         QStringLiteral("Отмена")});
    }
    if (answer == 0) return save_ && save_();
    return answer == 1;
}

void ReplaceGuard::replace(const std::function<void()>& replace) {
    FormTexts before = window_.texts();
    replace();
    replaced_ = std::move(before);
    known_ = window_.texts();
    undo_->setEnabled(true);
}

void ReplaceGuard::saved() {
    known_ = window_.texts();
}

void ReplaceGuard::undoReplace() {
    if (!replaced_ || window_.isRunning()) return;
    window_.setTexts(*replaced_);
    replaced_.reset();
    undo_->setEnabled(false);
}

}  // namespace torv
