// What a data folder with files of any size costs the window: nine sessions
// of earlier windows beside a 2 GB sparse file and 10 MB of "[" named as
// sessions. Timed: from making the window and its features to its first
// frame on the screen ("window appears"), from a field's change to the
// session on the disk with the autosave's usual delay ("keystroke to
// disk"), and from making the window to the end of the list of previous
// sessions. Runs offscreen unless a platform is chosen; the folder is Qt's
// test folder, never the user's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <memory>

#include "files/session_format.h"
#include "support/window_controls.h"
#include "ui/features/window_features.h"
#include "ui/window/main_window.h"

namespace {

/// A data folder as described above, made afresh.
void FillDataFolder() {
    QDir folder(torv::SessionAutosave::DataFolder());
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    for (int n = 1; n <= 9; ++n) {
        torv::FormTexts texts;
        texts.count = "100";
        for (int r = 1; r <= 100; ++r) {
            texts.rows.push_back({r,
                                  QString("%1.01.20%2").arg(1 + r % 28).arg(10 + n).toStdString(),
                                  std::to_string(r)});
        }
        QFile f(folder.filePath(QString("session-20240101-00000%1-000-1.torv").arg(n)));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(torv::files::SessionToJson(texts)));
    }
    QFile sparse(folder.filePath("session-20230101-000000-000-1.torv"));
    sparse.open(QIODevice::WriteOnly);
    sparse.resize(qint64{2} << 30);
    QFile brackets(folder.filePath("session-20230101-000000-000-2.torv"));
    brackets.open(QIODevice::WriteOnly);
    brackets.write(QByteArray(10 << 20, '['));
}

struct Window {
    Window() : form(torv::RegionalSettings{}), features(form) {}
    torv::TForm2 form;
    torv::WindowFeatures features;
};

void BM_WindowAppears(benchmark::State& state) {
    FillDataFolder();
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        auto window = std::make_unique<Window>();
        window->form.show();
        if (!QTest::qWaitForWindowExposed(&window->form, 60000)) state.SkipWithError("not shown");
        state.SetIterationTime(took.nsecsElapsed() * 1e-9);
        state.PauseTiming();
        while (window->features.autosave.isListing()) QTest::qWait(10);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowAppears)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_SessionsListed(benchmark::State& state) {
    FillDataFolder();
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        Window window;
        // The list is made once the event loop runs.
        while (window.features.autosave.isListing() ||
               window.features.autosave.listedSessions().empty()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        state.SetIterationTime(took.nsecsElapsed() * 1e-9);
    }
}
BENCHMARK(BM_SessionsListed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_KeystrokeToDisk(benchmark::State& state) {
    FillDataFolder();
    Window window;
    window.form.show();
    if (!QTest::qWaitForWindowExposed(&window.form)) state.SkipWithError("not shown");
    const QString path = window.features.autosave.sessionPath();
    int typed = 0;
    for (auto _ : state) {
        ++typed;
        const QString text = QString::number(typed);
        QElapsedTimer took;
        took.start();
        torv::testing::Edit3(window.form)->setText(text);
        const std::string expected = "\"threshold\": \"" + text.toStdString() + "\"";
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) &&
                f.readAll().toStdString().find(expected) != std::string::npos) {
                break;
            }
        }
        state.SetIterationTime(took.nsecsElapsed() * 1e-9);
    }
    state.SetLabel("with the autosave's 1 s delay");
}
BENCHMARK(BM_KeystrokeToDisk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(torv::SessionAutosave::DataFolder()).removeRecursively();
    return 0;
}
