#pragma once

// The warnings and errors Qt and QCustomPlot print during a test of the
// charts, which the tests collect and fail on.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace torv::testing {

/// What was printed since the list was last cleared. Only the offscreen
/// platform's word that it cannot do what a desktop does (raise a window,
/// grab the keyboard) is not the charts' fault.
inline QStringList& Warnings() {
    static QStringList warnings;
    return warnings;
}

/// The message handler that fills Warnings().
inline void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    // QCustomPlot reports misuse through qDebug.
    if (type != QtInfoMsg && (type != QtDebugMsg || message.contains(QStringLiteral("QCP")))) {
        Warnings().append(message);
    }
}

}  // namespace torv::testing
