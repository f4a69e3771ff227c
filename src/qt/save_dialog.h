#pragma once

#include <QString>

class QWidget;

namespace torv {

/// Asks in the platform's save dialog where to write a file: the dialog
/// opens with the file a dialog of the same caption chose last
/// (DialogMemory), or with `suggestedName` (a name, or a path), and the
/// choice is remembered for the next one. `filters` are Qt's filter list;
/// `selectedFilter`, when given, is the filter shown first and then the
/// one chosen, so that a name without an extension can be given the
/// filter's. An empty text when the user cancelled.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                        const QString& filters, QString* selectedFilter = nullptr);

}  // namespace torv
