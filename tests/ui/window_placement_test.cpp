// Run once on a 1366×768 laptop screen and once on a 1280×1024 one (the
// offscreen platform's screens, see tests/CMakeLists.txt).

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "qt/on_screen.h"
#include "qt/question.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

using namespace torv;

class WindowPlacementTest : public QObject {
    Q_OBJECT

    OnScreenWindows onScreen_;
    std::unique_ptr<TForm2> form_;

    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void initTestCase() { qApp->installEventFilter(&onScreen_); }

    void init() {
        form_ = std::make_unique<testing::AssembledWindow>(RegionalSettings{});
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() { form_.reset(); }

    // Where the window fits, it keeps its place; where it does not, it is
    // moved up only as far as the screen's bottom edge.
    void theMainWindowIsWhollyOnTheScreen() {
        const QRect area = Available();
        // The frame is known only once the window is shown: it is checked
        // again then.
        QTRY_VERIFY(area.contains(form_->frameGeometry()));
        const QRect frame = form_->frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3×%4 on %5×%6")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(area.width())
                                                      .arg(area.height())));
        QCOMPARE(form_->size(), QSize(837, 655));
        QCOMPARE(form_->pos().x(), 222);
        if (area.bottom() >= 169 + frame.height()) {
            QCOMPARE(form_->pos(), QPoint(222, 169));
        } else {
            QCOMPARE(frame.bottom(), area.bottom());
        }
    }

    // A question asked from the window opens with its buttons on the screen.
    void dialogsOpenOnTheScreen() {
        QRect box;
        QTimer::singleShot(50, [&box] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!question) return;
            box = question->frameGeometry();
            question->reject();
        });
        AskQuestion(form_.get(), QMessageBox::Question, QStringLiteral("Вопрос?"), {},
                    {QStringLiteral("Да"), QStringLiteral("Нет")});
        QVERIFY(!box.isNull());
        QVERIFY(Available().contains(box));
    }

    // A window put partly off the screen comes back as far as needed.
    void aWindowOffTheScreenComesBackOnlyAsFarAsNeeded() {
        const QRect area = Available();
        QWidget window;
        window.resize(300, 200);
        window.move(area.right() - 100, area.top() + 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.frameGeometry().right(), area.right());
        QCOMPARE(window.pos().y(), area.top() + 50);
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
