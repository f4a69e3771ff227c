// The ends of the program: the one the system asks for (SIGTERM, SIGHUP) in
// the middle of a long run, where the session is saved, the run cancelled
// and the process gone; and the main window's close while the chart and the
// check on the history are open, which ends the process too. The window runs
// in a child process, this very program started with --child or
// --child-close, wired as the program wires it.

#include <signal.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "files/session_format.h"
#include "ui/features/window_features.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

using namespace torv;

namespace {

/// Rows enough for a run of minutes: the signal surely comes in the middle.
constexpr int kRows = 20000;
/// The threshold typed, found again in the saved session.
const char* const kThreshold = "0,125";

/// A child's data folder of its own: test mode, named by its process.
void UseOwnDataFolder() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(
        QString("termination_test-%1").arg(QCoreApplication::applicationPid()));
}

/// The child: a window with a long run going on, until a signal ends it. It
/// prints its session file's path, "running" once the run goes on, and at
/// the end whether the run finished or was cancelled.
int RunChild(int argc, char** argv) {
    QApplication app(argc, argv);
    UseOwnDataFolder();  // which the parent removes
    testing::AssembledWindow window{RegionalSettings{}};
    const auto saver = SaveOnTermination(window, window.features);
    window.features.autosave.setDelay(1 << 30);
    window.features.autosave.setCeiling(1 << 30);

    testing::Edit1(window)->setText(QString::number(kRows));
    window.Button8Click();
    const QDate first(1950, 1, 1);
    for (int r = 1; r <= kRows; ++r) {
        window.inputTable().SetCell(0, r, first.addDays(r).toString("dd.MM.yyyy").toStdString());
        window.inputTable().SetCell(1, r, std::to_string(r % 17));
    }
    testing::Edit2(window)->setText("31.12.2010");
    testing::Edit3(window)->setText(kThreshold);
    window.show();
    std::printf("session %s\n", qPrintable(window.features.autosave.sessionPath()));
    std::fflush(stdout);

    QTimer::singleShot(0, &window, [&window] { window.Button1Click(); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.isRunning() || window.session().Progress().phase == RunPhase::Idle) return;
        poll.stop();
        std::printf("running\n");
        std::fflush(stdout);
    });
    poll.start(10);
    const int status = app.exec();
    std::printf("%s\n", window.session().RecordIsLatest() ? "finished" : "cancelled");
    std::fflush(stdout);
    return status;
}

/// The child of --child-close: the main window with the chart and the check
/// on the history open, then the main window closed, as a user closes it.
int RunClosingChild(int argc, char** argv) {
    QApplication app(argc, argv);
    UseOwnDataFolder();
    testing::AssembledWindow window{RegionalSettings{}};
    window.show();
    window.features.chart.open();
    window.features.hindcast.open();
    QTimer::singleShot(300, &window, [&window] { window.close(); });
    const int status = app.exec();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    return status;
}

}  // namespace

class TerminationTest : public QObject {
    Q_OBJECT

private slots:
    // The chart and check windows do not keep the program going.
    void closingTheMainWindowEndsTheProgram() {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({"--child-close"});
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start();
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    void aSignalSavesThenCancelsTheRunAndTheProcessEnds_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void aSignalSavesThenCancelsTheRunAndTheProcessEnds() {
        QFETCH(int, signal);
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({"--child"});
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        QVERIFY(child.waitForStarted());
        QString session;
        QByteArray out;
        while (!out.contains("running\n")) {
            QVERIFY2(child.waitForReadyRead(120000), out.constData());
            out += child.readAllStandardOutput();
        }
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("session ")) session = QString::fromLocal8Bit(line.mid(8));
        }
        QVERIFY(!session.isEmpty());

        QElapsedTimer ended;
        ended.start();
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), signal), 0);
        // Far less than the rest of the run takes: a run that went on to its
        // end would fail here.
        QVERIFY(child.waitForFinished(60000));
        qInfo("ended %lld ms after the signal", static_cast<long long>(ended.elapsed()));
        out += child.readAllStandardOutput();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(out.endsWith("cancelled\n"), out.constData());

        QFile file(session);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto saved = files::SessionFromJson(file.readAll().toStdString());
        QVERIFY2(saved.ok(), saved.error().c_str());
        QCOMPARE(saved->threshold, std::string(kThreshold));
        QCOMPARE(saved->rows.size(), std::size_t{kRows});
        file.close();
        QVERIFY(QFileInfo(session).dir().removeRecursively());
    }
};

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--child") == 0) return RunChild(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--child-close") == 0) {
        return RunClosingChild(argc, argv);
    }
    QApplication app(argc, argv);
    TerminationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "termination_test.moc"
