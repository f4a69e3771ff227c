#include "ui/error_report.h"

#include <QtTest>

#include "ui/error_text.h"

using namespace torv;

class ErrorReportTest : public QObject {
    Q_OBJECT

private slots:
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
    void boxTextAddsAPeriodUnlessTheMessageEndsInPunctuation() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(ErrorBoxText(message.toStdString())), shown);
    }

    void titleFromTheProgramFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("spec example") << "MYTOOL.V2.EXE"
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

    void unexpectedFailuresGetAMessage() {
        QCOMPARE(UnexpectedErrorMessage(std::make_exception_ptr(std::bad_alloc())),
                 std::string("Недостаточно памяти для расчета"));
        QCOMPARE(UnexpectedErrorMessage(std::make_exception_ptr(std::logic_error("x"))),
                 std::string("Непредвиденная ошибка: x"));
        QCOMPARE(UnexpectedErrorMessage(std::make_exception_ptr(42)),
                 std::string("Непредвиденная ошибка"));
    }
};

QTEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
