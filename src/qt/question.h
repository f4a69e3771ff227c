#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace torv {

/// Asks the user in a modal box with the given answers, the first the
/// default and the last the one Escape gives; the index of the answer
/// chosen.
int AskQuestion(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                const QString& details, const QStringList& answers);

}  // namespace torv
