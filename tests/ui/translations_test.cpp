/*
 * Checks that Qt's own texts come out in Russian after InstallQtTranslations, even when the
 * default locale is English. It does this three ways: by looking up known source strings in their
 * Qt contexts, by scanning every non-separator item of the standard context menus of a plain field
 * and of the grid's cell editor, and by reading the standard dialog buttons. Shown and IsRussian
 * turn each menu or button text into a yes-or-no verdict. initTestCase installs the translators
 * every later check depends on.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "ui/grid/string_grid.h"
#include "ui/qt_translations.h"
#include "ui/window/window_tables.h"

using namespace torv;

namespace {

// The text of a menu item as the user reads it: no accelerator mark, no
// shortcut column.
QString Shown(const QString& text) {
    // Only the part before the first tab is kept, and then the accelerator marks are dropped, so
    // "В&ставить\tCtrl+V" becomes "Вставить".
    return text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

bool IsRussian(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    // Both conditions must hold: a text with any Latin letter fails even if it is mostly Cyrillic.
    // Digits, spaces and punctuation pass, so "Выделить всё" and "Показать подробности..." are
    // accepted.
    return text.contains(cyrillic) && !text.contains(latin);
}

}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Qt's texts are Russian whatever the user's locale says.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(InstallQtTranslations());
    }

    void knownTextsOfQtComeOutRussian_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("russian");
        QTest::newRow("field: copy") << "QLineEdit"
                                     << "&Copy"
                                     << "&Копировать";
        QTest::newRow("field: paste") << "QLineEdit"
                                      << "&Paste"
                                      << "В&ставить";
        QTest::newRow("field: select all") << "QLineEdit"
                                           << "Select All"
                                           << "Выделить всё";
        QTest::newRow("button: cancel") << "QPlatformTheme"
                                        << "Cancel"
                                        << "Отмена";
        QTest::newRow("button: close") << "QPlatformTheme"
                                       << "Close"
                                       << "Закрыть";
        QTest::newRow("message box details") << "QMessageBox"
                                             << "Show Details..."
                                             << "Показать подробности...";
    }
    void knownTextsOfQtComeOutRussian() {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, russian);
        // If no translation is found, translate hands back the source text unchanged, so an
        // untranslated entry fails this comparison rather than passing silently.
        QCOMPARE(QCoreApplication::translate(context.toLatin1(), source.toLatin1()), russian);
    }

    // The menus the user actually opens: a field's and the grid editor's.
    void contextMenusOfFieldsAndTheCellEditorAreRussian() {
        CellTable table(2, 5, 1);
        QWidget window;
        QLineEdit field(&window);
        auto* grid = new StringGrid(&table, InputTableSettings(), 1.0, &window);
        grid->setCurrentCell(0, 1);
        grid->openEditor();
        for (QLineEdit* edit : {&field, grid->editor()}) {
            std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
            int items = 0;
            for (const QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                ++items;
                QVERIFY2(IsRussian(Shown(action->text())), qPrintable(action->text()));
            }
            // The lower bound stops an empty or nearly empty menu from passing the per-item check
            // without testing anything.
            QVERIFY(items >= 6);
        }
        delete grid;
    }

    void standardButtonsAreRussian() {
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        for (const QAbstractButton* button : box.buttons())
            QVERIFY2(IsRussian(button->text()), qPrintable(button->text()));
        // The other checks only require the text to look Russian; this one pins the exact word for
        // Cancel.
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("Отмена"));
    }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
