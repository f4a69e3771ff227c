// How long the error box takes to open on a long message, and the view of
// its whole text: from the call to the box's first paint, then closed at
// once. Runs offscreen unless a platform is chosen.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>

#include "ui/messages/error_report.h"
#include "ui/messages/long_text_view.h"

namespace {

// Closes an error box as soon as it has painted itself once.
class CloseAfterPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
            }
        }
        return false;
    }
};

// A count typed as a long run of digits, as in the count field.
std::string LongCountMessage(int64_t digits) {
    return "'" + std::string(static_cast<std::size_t>(digits), '7') +
           "' is not a valid integer value";
}

void BM_ErrorBoxOpens(benchmark::State& state) {
    const std::string message = LongCountMessage(state.range(0));
    CloseAfterPaint closer;
    qApp->installEventFilter(&closer);
    for (auto _ : state) torv::ShowErrorReport(message);
    qApp->removeEventFilter(&closer);
    state.SetLabel("open, first paint, close");
}
BENCHMARK(BM_ErrorBoxOpens)
    ->Arg(100)
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The view of the whole text: made, shown and painted.
void BM_WholeTextViewOpens(benchmark::State& state) {
    const QString text = QString::fromStdString(LongCountMessage(state.range(0)));
    for (auto _ : state) {
        torv::LongTextView view(text);
        view.resize(720, 480);
        view.show();
        view.repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_WholeTextViewOpens)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
