#pragma once

// What the window tests share: watching for the error box an action opens,
// and typing a shipped example's rows into the window.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "support/window_controls.h"
#include "ui/features/window_features.h"
#include "ui/import/import_dialog.h"
#include "ui/window/main_window.h"

namespace torv::testing {

/// What the import dialog said when ImportAsGuessed last answered it.
inline QString& LastImportStatus() {
    static QString status;
    return status;
}

/// Answers the import dialog as a user pressing «Импортировать» at once
/// would: the events as guessed, or nothing when the dialog offers none.
inline std::optional<files::ImportedEvents> ImportAsGuessed(QWidget* parent,
                                                            ImportRequest request) {
    ImportDialog dialog(std::move(request), nullptr, parent);
    LastImportStatus() = dialog.statusText();
    return dialog.events();
}

/// A main window with the features the program joins to it, which go
/// before the window as the program has them go. Tables it opens are
/// imported as guessed, without showing the import dialog.
class AssembledWindow : public TForm2 {
public:
    explicit AssembledWindow(RegionalSettings settings, RunSessionOptions options = {})
        : TForm2(std::move(settings), options), features(*this) {
        features.files.setImportChooser(ImportAsGuessed);
    }
    WindowFeatures features;
};

/// The features of a window made as an AssembledWindow.
inline WindowFeatures& FeaturesOf(TForm2& window) {
    return static_cast<AssembledWindow&>(window).features;
}

/// What the last error box an action opened showed.
struct ErrorBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

/// Runs `action`, closing with OK every error box it opens, and tells what
/// the last one showed.
inline ErrorBox WithErrorBox(const std::function<void()>& action) {
    ErrorBox box;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!message) return;
        // Only error boxes, which have an OK; questions are the test's own.
        if (QAbstractButton* ok = message->button(QMessageBox::Ok)) {
            box.shown = true;
            box.title = message->windowTitle();
            box.text = message->text();
            box.icon = message->icon();
            box.buttons = static_cast<int>(message->buttons().size());
            ok->click();
        }
    });
    timer.start();
    action();
    timer.stop();
    return box;
}

/// Types the rows of examples/`name`.tsv into the input table after
/// confirming their count, as a user would; false when the file is missing.
inline bool TypeExampleRows(TForm2& form, const QString& name) {
    QFile rows(QStringLiteral(TORV_SOURCE_DIR "/examples/%1.tsv").arg(name));
    if (!rows.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = QString::fromUtf8(rows.readAll()).split('\n', Qt::SkipEmptyParts);
    testing::Edit1(form)->setText(QString::number(lines.size()));
    QTest::mouseClick(testing::Button8(form), Qt::LeftButton);
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList cells = lines[r].split('\t');
        form.inputTable().SetCell(0, r + 1, cells[0].toStdString());
        form.inputTable().SetCell(1, r + 1, cells[1].toStdString());
    }
    return true;
}

}  // namespace torv::testing
