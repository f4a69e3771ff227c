#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace torv {

/// How the window asks the user for a file name: the platform's dialogs,
/// replaceable so that tests can answer them.
struct FileDialogs {
    /// The chosen file, or an empty text when the user cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter)> open;
    /// `suggestedName` may carry a folder; `selectedFilter` is the filter
    /// chosen when the name has no extension.
    std::function<QString(QWidget* parent, const QString& caption, const QString& suggestedName,
                          const QString& filter, QString* selectedFilter)>
        save;

    /// QFileDialog's static functions, which use the platform's dialogs; a
    /// save dialog opens with the file its kind chose last (AskSaveFileName).
    static FileDialogs Platform();
};

}  // namespace torv
