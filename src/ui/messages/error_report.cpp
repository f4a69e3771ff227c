/*
 * Turns whatever ended a handler into a message and shows it in an application-modal critical box,
 * captioned with a title taken from the program file's name. FailureMessage rethrows the
 * exception_ptr and picks the text by the exception's type. ShowErrorReport elides the middle of a
 * message that is too long. Only in that case does it add a second button, which opens
 * ShowWholeMessage: a dialog with a LongTextView and a copy button. That dialog opens only after
 * the box's exec has returned, so the two windows are never shown at once.
 */
#include "ui/messages/error_report.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <algorithm>
#include <new>
#include <stdexcept>

#include "calc/base/errors.h"
#include "form/error_text.h"
#include "text/russian_plural.h"
#include "ui/messages/elided_text.h"
#include "ui/messages/long_text_view.h"

namespace torv {

QString ApplicationTitle(const QString& programPath) {
    QString name = programPath;
    // lastIndexOf gives -1 for a separator that is absent, so the max takes whichever separator
    // comes last and stays -1 when there is neither; in C:\a/b\TOOL.EXE it is the final backslash.
    const qsizetype slash = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    if (slash >= 0) name.remove(0, slash + 1);
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0) name.truncate(dot);
    // An empty or one-letter name is returned unchanged, its case kept.
    if (name.size() < 2) return name;
    return name.left(1) + name.mid(1).toLower();
}

std::string FailureMessage(std::exception_ptr error) {
    try {
        // A null pointer throws nothing, so control leaves the try and falls through to the
        // generic text at the end.
        if (error) std::rethrow_exception(error);
    } catch (const Error& e) {
        return ErrorText(e);
    } catch (const std::bad_alloc&) {
        return "Недостаточно памяти для расчета";
    } catch (const std::exception& e) {
        return std::string("Непредвиденная ошибка: ") + e.what();
    } catch (...) {
    }
    return "Непредвиденная ошибка";
}

QString ApplicationTitleText() {
    return ApplicationTitle(QCoreApplication::applicationFilePath());
}

namespace {

int64_t CharacterCount(const QString& text) {
    // Counts code points rather than QChars: a surrogate pair is two QChars but one character, so
    // each low surrogate is subtracted; "a😀" has size 3 and gives 2.
    return text.size() -
           std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

// The whole text of a long message, to read, select and copy.
void ShowWholeMessage(const QString& text) {
    QDialog dialog;
    dialog.setObjectName("ErrorReportText");
    dialog.setWindowTitle(ApplicationTitleText());
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new LongTextView(text, &dialog);
    view->setAccessibleName(QStringLiteral("Текст сообщения"));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QPushButton* copy =
        buttons->addButton(QStringLiteral("Копировать всё"), QDialogButtonBox::ActionRole);
    QObject::connect(copy, &QPushButton::clicked,
                     [&text] { QGuiApplication::clipboard()->setText(text); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const QFontMetrics metrics = dialog.fontMetrics();
    // Sized to about 90 average characters wide and 28 lines high in the dialog's font.
    dialog.resize(metrics.averageCharWidth() * 90, metrics.height() * 28);
    dialog.exec();
}

}  // namespace

void ShowErrorReport(const std::string& message) {
    // A long message would take seconds to lay out: the box shows its
    // beginning and end, the whole text is a button away.
    const QString text = QString::fromStdString(ErrorBoxText(message));
    // shown.elided tells whether the middle was cut; only then are the count and the second button
    // added.
    const ElidedText shown = ElideMiddle(text);
    QMessageBox box(QMessageBox::Critical, ApplicationTitleText(), WithLineBreakChances(shown.text),
                    QMessageBox::Ok);
    box.setObjectName("ErrorReport");
    box.setTextFormat(Qt::PlainText);  // a message quotes what was typed, markup included
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* whole = nullptr;
    if (shown.elided) {
        box.setInformativeText(
            QStringLiteral("Показаны начало и конец сообщения: в нем %1.")
                .arg(QString::fromStdString(CountOf(CharacterCount(text), nouns::kCharacter))));
        whole = box.addButton(QStringLiteral("Весь текст…"), QMessageBox::ActionRole);
        whole->setObjectName("WholeText");
        // With a second button present, Enter and Escape are both pinned to OK, so neither key
        // opens the whole text.
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    // whole stays null unless the text was elided, so a short message never opens the dialog.
    if (whole && box.clickedButton() == whole) ShowWholeMessage(text);
}

}  // namespace torv
