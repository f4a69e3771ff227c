#pragma once

#include <QString>

namespace torv {

/// The file each save dialog chose last, by the dialog's caption, kept in
/// the program's data folder (dialogs.ini), so that the next report or
/// export of the day opens where the last one went, under its name.
class DialogMemory {
public:
    /// Kept in `file`; by default dialogs.ini in the program's data folder.
    explicit DialogMemory(QString file = DefaultFile());

    /// What a dialog of `caption` opens with: the file chosen last, while
    /// its folder exists; `suggested` (a name, or a path) otherwise, or when
    /// it names a folder of its own.
    QString suggestion(const QString& caption, const QString& suggested) const;
    /// The file chosen in a dialog of `caption`.
    void remember(const QString& caption, const QString& path);

    static QString DefaultFile();

private:
    QString file_;
};

}  // namespace torv
