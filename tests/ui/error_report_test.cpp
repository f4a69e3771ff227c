/*
 * Tests the pieces that report a failure. ErrorBoxText decides whether a message gets a closing
 * period. ApplicationTitle turns a program path into a window title. ElideMiddle keeps only the
 * beginning and end of a long text, and WithLineBreakChances inserts zero-width spaces so long
 * runs can wrap. ShowErrorReport shows a plain-text box with a short form of the message and a
 * button that opens a LongTextView; that view splits long lines for layout but copies out the
 * original text. FailureMessage turns any caught exception into a message.
 */
#include "ui/messages/error_report.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include "calc/base/errors.h"
#include "form/error_text.h"
#include "ui/messages/elided_text.h"
#include "ui/messages/long_text_view.h"

using namespace torv;

namespace {

// A grinning face, two UTF-16 units.
const QString kFace = QString::fromUtf8("\xF0\x9F\x98\x80");

}  // namespace

class ErrorReportTest : public QObject {
    Q_OBJECT

private slots:
    // A period is added after a letter, slash or colon. It is not added after a period, comma,
    // quote, blank or tab, or to an empty message.
    void boxTextAddsAPeriodUnlessTheMessageEndsInPunctuation_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("conversion") << "'12 ' is not a valid integer value"
                                    << "'12 ' is not a valid integer value.";
        QTest::newRow("overflow") << "Floating point overflow"
                                  << "Floating point overflow.";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("period") << "ends with a period."
                                << "ends with a period.";
        QTest::newRow("blank") << "ends with a blank "
                               << "ends with a blank ";
        QTest::newRow("comma") << "ends with a comma,"
                               << "ends with a comma,";
        QTest::newRow("quote") << "ends with a quote'"
                               << "ends with a quote'";
        QTest::newRow("slash") << "ends with a slash/"
                               << "ends with a slash/.";
        QTest::newRow("colon") << "ends with a colon:"
                               << "ends with a colon:.";
        QTest::newRow("tab") << "ends with a tab\t"
                             << "ends with a tab\t";
        QTest::newRow("Russian") << "Русский текст"
                                 << "Русский текст.";
    }
    // The message goes through std::string as UTF-8, so the Russian row also checks that non-ASCII
    // text survives ErrorBoxText.
    void boxTextAddsAPeriodUnlessTheMessageEndsInPunctuation() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), shown);
    }

    // The title is the name after the last slash or backslash, cut at its first dot. An
    // all-lower-case name stays as it is ("torv"); otherwise the first letter is upper-case and
    // the rest lower-case ("TorV-Cli" becomes "Torv-cli"). ".hidden" has nothing before its dot,
    // so its title is empty.
    void titleFromTheProgramFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper-case name with dots") << "MYTOOL.V2.EXE"
                                                   << "Mytool";
        QTest::newRow("Windows path") << "C:\\Programs\\MYTOOL.V2.EXE"
                                      << "Mytool";
        QTest::newRow("torv") << "/usr/bin/torv"
                              << "torv";
        QTest::newRow("mixed case") << "/opt/x/TorV-Cli"
                                    << "Torv-cli";
        QTest::newRow("Cyrillic") << "ПРОГРАММА.exe"
                                  << "Программа";
        QTest::newRow("only a dot") << ".hidden"
                                    << "";
    }
    void titleFromTheProgramFileName() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitle(path), title);
    }

    void longTextsShowBeginningAndEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("elided");
        // Limits of 10 + 5 characters and 2 + 1 lines.
        QTest::newRow("short") << "abc"
                               << "abc" << false;
        QTest::newRow("at the limits") << "abcdefghij\nlmn"
                                       << "abcdefghij\nlmn" << false;
        // 16 characters exceed 10 + 5, so the result is the first 10 ("abcdefghij"), the ellipsis,
        // then the last 5 ("lmnop").
        QTest::newRow("a character over") << "abcdefghijklmnop"
                                          << "abcdefghij…lmnop" << true;
        // 4 lines exceed 2 + 1, so the first two lines are kept, the ellipsis takes a line of its
        // own, and the last line follows.
        QTest::newRow("a line over") << "1\n2\n3\n4"
                                     << "1\n2\n…\n4" << true;
        QTest::newRow("final line break") << "1\n2\n3\n4\n"
                                          << "1\n2\n…\n4\n"
                                          << true;
        // The kept first break stays "\r\n"; the breaks around the ellipsis are plain "\n".
        QTest::newRow("CR LF breaks") << "1\r\n2\r\n3\r\n4"
                                      << "1\r\n2\n…\n4" << true;
        // The character limit is reached before the line limit here, so the cut falls inside the
        // lines.
        QTest::newRow("long lines") << "aaaaaaaaaaaaaaaa\nbbb\nccccccc"
                                    << "aaaaaaaaaa…ccccc" << true;
        // A cut after 10 units would split the face, so the beginning keeps only 9 units.
        QTest::newRow("surrogate pair at the first cut") << "abcdefghi" + kFace + "xxxxxxxxx"
                                                         << "abcdefghi…xxxxx" << true;
        // The last 5 units would start at the face's low surrogate, so the end keeps only "wxyz".
        QTest::newRow("surrogate pair at the second cut") << "abcdefghijklmnopq" + kFace + "wxyz"
                                                          << "abcdefghij…wxyz" << true;
        // The last 5 units would begin with the combining accent, which would then attach to the
        // ellipsis, so the end drops it and keeps 4.
        QTest::newRow("combining mark at the second cut")
            << QString(15, 'a') + QChar(0x0301) + "bcde"
            << "aaaaaaaaaa…bcde" << true;
    }
    void longTextsShowBeginningAndEnd() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(bool, elided);
        const ElidedText result = ElideMiddle(text, {10, 5, 2, 1});
        QCOMPARE(result.text, shown);
        QCOMPARE(result.elided, elided);
    }

    // With a limit of 3, a zero-width space follows every third character of an unbroken run, and
    // a blank restarts the count. A run of exactly 3 gets none, since nothing follows it. The face
    // counts as one character, so "ab" plus the face make 3.
    void longStretchesGetChancesToBreak_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("broken");
        const QString zw(QChar(0x200B));
        QTest::newRow("short stretches") << "ab cd"
                                         << "ab cd";
        QTest::newRow("a stretch at the limit") << "abc d"
                                                << "abc d";
        QTest::newRow("a long stretch") << "abcdefgh"
                                        << "abc" + zw + "def" + zw + "gh";
        QTest::newRow("a blank starts over") << "abcd efgh"
                                             << "abc" + zw + "d efg" + zw + "h";
        QTest::newRow("surrogate pair kept whole") << "ab" + kFace + "c"
                                                   << "ab" + kFace + zw + "c";
    }
    void longStretchesGetChancesToBreak() {
        QFETCH(QString, text);
        QFETCH(QString, broken);
        QCOMPARE(WithLineBreakChances(text, 3), broken);
    }

    // A megabyte typed into the count field: the box shows its beginning
    // and end and opens the whole text on request, which copies whole.
    void megabyteMessageOpensShortAndWholeOnRequest() {
        // One MiB of digits makes a message far longer than the box may show.
        const std::string number(1 << 20, '7');
        const std::string message = "'" + number + "' is not a valid integer value";
        const QString whole = QString::fromStdString(ErrorBoxText(message));
        QString shown, informative, viewed;
        int buttons = 0;
        // ShowErrorReport blocks in a modal loop. This timer therefore acts as the user: it reads
        // the box and clicks "WholeText". In the view it copies everything and then closes it,
        // which lets the call return.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // The box text carries zero-width break chances; removing them lets the
                // comparisons below see the plain message.
                shown = box->text().remove(QChar(0x200B));
                informative = box->informativeText();
                buttons = static_cast<int>(box->buttons().size());
                QCOMPARE(box->textFormat(), Qt::PlainText);
                box->findChild<QPushButton*>("WholeText")->click();
            } else if (modal && modal->objectName() == "ErrorReportText") {
                auto* view = modal->findChild<LongTextView*>();
                view->selectAll();
                view->copy();
                viewed = QGuiApplication::clipboard()->text();
                modal->close();
            }
        });
        timer.start();
        ShowErrorReport(message);
        timer.stop();
        QCOMPARE(buttons, 2);
        QVERIFY(shown.size() < 1000);
        QVERIFY(shown.startsWith("'777") && shown.contains(QChar(0x2026)));
        QVERIFY(shown.endsWith("777' is not a valid integer value."));
        // The count is the full box text's length, including the period ErrorBoxText added.
        QCOMPARE(
            informative,
            QString("Показаны начало и конец сообщения: в нем %1 символов.").arg(whole.size()));
        QCOMPARE(viewed, whole);
    }

    // The whole-text view cuts long lines for its layout; what is copied out
    // of it is the original, whatever its line breaks.
    void wholeTextViewCopiesTheOriginal_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one long line") << QString(2500, '7');
        QTest::newRow("long line with blanks") << QString("слово ").repeated(400);
        QTest::newRow("every kind of break")
            << "a\r\nb\rc\nd" + QString(QChar(0x2029)) + "e\n\n" + QString(1500, 'f') + "\r\n";
        QTest::newRow("surrogate pair at a cut") << QString(999, 'a') + kFace + "b";
        QTest::newRow("empty") << "";
    }
    void wholeTextViewCopiesTheOriginal() {
        QFETCH(QString, text);
        // Clearing first keeps a leftover clipboard text from passing the "empty" row.
        QGuiApplication::clipboard()->clear();
        LongTextView view(text);
        for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next())
            QVERIFY(b.length() - 1 <= LongTextView::kPieceLength);
        view.selectAll();
        view.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    void partOfTheWholeTextCopiesAcrossCuts() {
        // The letters start at index 995, so the view's cut falls inside them. The copy must still
        // match the source from there to the end, "\r\n" included.
        const QString text = QString(995, 'a') + "BCDEFGHIJK" + QString(1000, 'z') + "\r\nend";
        LongTextView view(text);
        const int from = view.document()->find("BCDEF").selectionStart();
        QTextCursor cursor(view.document());
        cursor.setPosition(from);
        cursor.setPosition(view.document()->find("end").selectionEnd(), QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
        view.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), text.mid(995));
        // Twelve places of the view, one of them the cut after BCDEF.
        QCOMPARE(view.originalText(from, from + 12), QString("BCDEFGHIJKz"));
    }

    // A ConvertError's own text passes through unchanged. std::bad_alloc gets a fixed memory
    // message. Another std::exception gets a fixed prefix before its what(). A thrown value that
    // is not an exception gets the prefix alone.
    void everyFailureGetsAMessage() {
        QCOMPARE(FailureMessage(
                     std::make_exception_ptr(ConvertError("'x' is not a valid integer value"))),
                 std::string("'x' is not a valid integer value"));
        QCOMPARE(FailureMessage(std::make_exception_ptr(std::bad_alloc())),
                 std::string("Недостаточно памяти для расчета"));
        QCOMPARE(FailureMessage(std::make_exception_ptr(std::logic_error("x"))),
                 std::string("Непредвиденная ошибка: x"));
        QCOMPARE(FailureMessage(std::make_exception_ptr(42)), std::string("Непредвиденная ошибка"));
    }
};

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
