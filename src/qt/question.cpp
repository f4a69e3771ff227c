/*
 * Builds a modal message box with one button per answer and returns the index of the one pressed.
 */
#include "qt/question.h"

#include <QApplication>
#include <QPushButton>
#include <vector>

namespace torv {

int AskQuestion(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                const QString& details, const QStringList& answers) {
    QMessageBox box(icon, QApplication::applicationName(), text, QMessageBox::NoButton, parent);
    if (!details.isEmpty()) box.setInformativeText(details);
    std::vector<QAbstractButton*> buttons;
    for (int i = 0; i < answers.size(); ++i) {
        // Roles follow place: with three answers the first accepts, the middle one is destructive
        // and the last rejects. A single answer takes the accept role.
        const auto role = i == 0                    ? QMessageBox::AcceptRole
                          : i == answers.size() - 1 ? QMessageBox::RejectRole
                                                    : QMessageBox::DestructiveRole;
        buttons.push_back(box.addButton(answers[i], role));
    }
    if (!buttons.empty()) {
        box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    }
    // A box closed without any of the buttons counts as the last answer, as Escape would. With no
    // answers this is -1.
    return static_cast<int>(buttons.size()) - 1;
}

}  // namespace torv
