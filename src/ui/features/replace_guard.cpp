/*
 * Decides whether an open may replace the window's texts, asking to save when they differ from the
 * last known texts. Known texts are taken at construction, after each recorded replacement and
 * after each save.
 */
#include "ui/features/replace_guard.h"

#include "qt/question.h"
#include "ui/window/input_history.h"
#include "ui/window/main_window.h"

namespace torv {

ReplaceGuard::ReplaceGuard(TForm2& window) : window_(window), known_(window.texts()) {}

bool ReplaceGuard::mayReplace() {
    if (window_.texts() == known_) return true;
    // Answers are indices into the buttons: 0 Сохранить, 1 Не сохранять, 2 Отмена; it starts at
    // Отмена.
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
    // Replacing after Сохранить needs a save callback that succeeds; a failed or cancelled save
    // keeps the texts.
    if (answer == 0) return save_ && save_();
    return answer == 1;
}

void ReplaceGuard::replace(const QString& label, const std::function<void()>& replace) {
    window_.inputHistory().record(label, replace);
    // The replaced texts become the known ones, so the next open does not ask.
    known_ = window_.texts();
}

void ReplaceGuard::saved() {
    known_ = window_.texts();
}

}  // namespace torv
