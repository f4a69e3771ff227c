// The window's files: open, drop, save, export and the autosave with its
// restore, each through the window's own actions and events.

#include "ui/features/file_actions.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "chart/chart_window.h"
#include "files/session_file.h"
#include "files/session_format.h"
#include "qt/background_task.h"
#include "qt/dialog_memory.h"
#include "qt/local_path.h"
#include "support/regional_settings_examples.h"
#include "text/text_conversions.h"
#include "ui/features/run_changes.h"
#include "ui/features/session_autosave.h"
#include "ui/features/session_store.h"
#include "ui/features/termination_save.h"
#include "ui/grid/string_grid.h"
#include "ui/hindcast/hindcast_window.h"
#include "ui/messages/notice.h"
#include "ui/window/main_window.h"
#include "window_test_support.h"

using namespace torv;

namespace {

const RegionalSettings& kAmerican = torv::testing::kAmericanSettings;

/// The text of the error box `action` opened (closed with OK), or an empty
/// text when it opened none.
QString ErrorBoxOf(const std::function<void()>& action) {
    return testing::WithErrorBox(action).text;
}

/// The texts of the context menu a grid opens.
QStringList MenuTexts(StringGrid* grid) {
    QStringList texts;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions()) {
                if (!a->isSeparator()) texts << a->text();
            }
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            grid->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(grid, &event);
    return texts;
}

std::string Cell(TForm2& w, int col, int32_t row) {
    return w.inputTable().Cell(col, row);
}

}  // namespace

class FileActionsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm2> form_;
    QTemporaryDir dir_;
    QStringList openAnswers_;
    QStringList saveAnswers_;
    QString saveFilter_;
    int saveDialogs_ = 0;
    /// How the replace question is answered: 0 save, 1 do not save, 2 cancel.
    int replaceAnswer_ = 1;
    int replaceQuestions_ = 0;

    std::unique_ptr<TForm2> makeWindow(const RegionalSettings& settings) {
        auto form = std::make_unique<testing::AssembledWindow>(settings);
        form->setQuietTime(1 << 30);
        FileDialogs dialogs;
        dialogs.open = [this](QWidget*, const QString&, const QString&) {
            return openAnswers_.isEmpty() ? QString() : openAnswers_.takeFirst();
        };
        dialogs.save = [this](QWidget*, const QString&, const QString&, const QString&,
                              QString* selected) {
            ++saveDialogs_;
            if (selected && !saveFilter_.isEmpty()) *selected = saveFilter_;
            return saveAnswers_.isEmpty() ? QString() : saveAnswers_.takeFirst();
        };
        actions(*form)->setDialogs(dialogs);
        testing::FeaturesOf(*form).guard.setAnswer([this] {
            ++replaceQuestions_;
            return replaceAnswer_;
        });
        autosave(*form)->setDelay(20);
        form->show();
        return form;
    }
    static FileActions* actions(TForm2& w) { return &testing::FeaturesOf(w).files; }
    static SessionAutosave* autosave(TForm2& w) { return &testing::FeaturesOf(w).autosave; }

    QString file(const QString& name, const QByteArray& content) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    /// A key pressed in `target`: shortcuts work in the active window only,
    /// which an error box may have left inactive.
    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        target->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(target->window()));
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
    }
    void confirm(const QString& count) {
        testing::Edit1(*form_)->setText(count);
        form_->Button8Click();
    }

    /// The data folder as a fresh start finds it: no sessions.
    static void emptyDataFolder() {
        QDir(SessionAutosave::DataFolder()).removeRecursively();
        QDir().mkpath(SessionAutosave::DataFolder());
    }
    static std::optional<FormTexts> sessionIn(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        auto read = files::SessionFromJson(f.readAll().toStdString());
        if (!read) return std::nullopt;
        return std::move(read).value();
    }
    /// The previous sessions a window lists, their first rows' dates.
    static QStringList listed(TForm2& w) {
        QStringList dates;
        for (const KeptSession& s : autosave(w)->store().previous()) {
            dates << (s.firstDates.isEmpty() ? QString("-") : s.firstDates.first());
        }
        return dates;
    }
    /// What the autosave's notice tells, when it shows.
    static QString noticeText(TForm2& w) {
        const Notice* notice = autosave(w)->notice();
        return notice && notice->isVisible() ? notice->text() : QString();
    }
    void typeFirstDate(TForm2& w, const QString& date) {
        testing::StringGrid1(w)->setCurrentCell(0, 1);
        QTest::keyClicks(testing::StringGrid1(w), date);
        QTest::keyClick(testing::StringGrid1(w), Qt::Key_Return);
    }

private slots:
    // A save dialog opens with the file its kind chose last, kept in a file
    // of the data folder across runs of the program, while its folder
    // stays; a suggestion with a folder of its own (a session's file) is
    // kept as it is.
    void saveDialogsOpenWhereTheLastOneSaved() {
        QTemporaryDir dir;
        const QString file = dir.filePath("data/dialogs.ini");
        const QString report = dir.filePath("отчеты/Отчет за март.pdf");
        QVERIFY(QDir().mkpath(dir.filePath("отчеты")));
        DialogMemory(file).remember("Сохранить отчет в PDF", report);
        const DialogMemory later(file);
        QCOMPARE(later.suggestion("Сохранить отчет в PDF", "Отчет.pdf"), report);
        QCOMPARE(later.suggestion("Экспорт результатов", "Результаты.xlsx"),
                 QString("Результаты.xlsx"));
        QCOMPARE(later.suggestion("Сохранить отчет в PDF", "/сеансы/Сеанс.torv"),
                 QString("/сеансы/Сеанс.torv"));
        QVERIFY(QDir(dir.filePath("отчеты")).removeRecursively());
        QCOMPARE(later.suggestion("Сохранить отчет в PDF", "Отчет.pdf"), QString("Отчет.pdf"));
    }

    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // A data folder of this process's own: the same test of another
        // build running meanwhile mounts a full file system on its own.
        QCoreApplication::setApplicationName(
            QString("file_actions_test-%1").arg(QCoreApplication::applicationPid()));
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
        QVERIFY(dir_.isValid());
    }
    void cleanupTestCase() {
        form_.reset();
        QDir(SessionAutosave::DataFolder()).removeRecursively();
    }
    void init() {
        openAnswers_.clear();
        saveAnswers_.clear();
        saveFilter_.clear();
        saveDialogs_ = 0;
        replaceAnswer_ = 1;
        replaceQuestions_ = 0;
        form_ = makeWindow(RegionalSettings{});
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() { form_.reset(); }

    void menusOfferTheFileActions() {
        const QStringList input = MenuTexts(testing::StringGrid1(*form_));
        const QStringList result = MenuTexts(testing::StringGrid3(*form_));
        for (const char* text :
             {"Открыть…", "Сохранить", "Сохранить как…", "Экспорт результатов…"}) {
            QVERIFY2(input.contains(text), text);
            QVERIFY2(result.contains(text), text);
        }
        QVERIFY(input.contains("Восстановить предыдущий сеанс…"));
        QVERIFY(!result.contains("Восстановить предыдущий сеанс…"));
        QCOMPARE(actions(*form_)->exportAction()->shortcut(), QKeySequence("Ctrl+E"));
        QCOMPARE(actions(*form_)->saveAsAction()->shortcut(), QKeySequence("Ctrl+Shift+S"));
    }

    void importFillsTheTableAsTypedAndTheRunReadsTheFile() {
        const QString csv = file("events.csv",
                                 "Дата;Значение\n2022-01-12;14.5\n03.04.2022 13:30;22\n"
                                 "19.06.2022;1 000,25\n28.09.2022;17\n15.12.2022;31\n");
        openAnswers_ << csv;
        // From a field too, where the line editor could take the keys.
        press(testing::Edit2(*form_), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(testing::Edit1(*form_)->text(), QString("5"));
        QCOMPARE(form_->form().InputCount(), 5);
        QCOMPARE(form_->inputTable().RowCount(), 6);
        QCOMPARE(Cell(*form_, 0, 1), "12.01.2022");
        QCOMPARE(Cell(*form_, 1, 1), "14,5");
        QCOMPARE(Cell(*form_, 0, 2), "03.04.2022 13:30:00");
        QCOMPARE(Cell(*form_, 1, 3), "1000,25");
        testing::Edit2(*form_)->setText("31.03.2023");
        testing::Edit3(*form_)->setText("0");
        QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
        const auto record = form_->session().Record();
        QVERIFY(record && form_->session().RecordIsLatest());
        QCOMPARE(record->rows.size(), std::size_t{5});
        QCOMPARE(record->rows[0].dateTime, 44573.0);
        QCOMPARE(record->rows[1].dateTime, 44654.5625);
        QCOMPARE(record->rows[2].value, 1000.25);
        QCOMPARE(actions(*form_)->sessionPath(), QString());

        // torv FILE: asked for before the window shows, opened once it does.
        auto started = std::make_unique<testing::AssembledWindow>(RegionalSettings{});
        OpenFileOnceShown(*started, *actions(*started), csv);
        QTest::qWait(100);
        QCOMPARE(testing::Edit1(*started)->text(), QString());
        started->show();
        QTRY_COMPARE(testing::Edit1(*started)->text(), QString("5"));
        QVERIFY(started->windowHandle()->isExposed());
        started.reset();

        // A second import replaces every row, wherever it was.
        form_->inputTable().SetCell(0, 1000, "far away");
        QVERIFY(actions(*form_)->openFile(file("two.tsv", "2022-02-01\t1\n2022-02-02\t2\n")));
        QCOMPARE(form_->form().InputCount(), 2);
        QCOMPARE(Cell(*form_, 0, 3), "");
        QCOMPARE(Cell(*form_, 0, 1000), "");
        QCOMPARE(testing::Edit2(*form_)->text(), QString("31.03.2023"));
    }

    void aFailedOpenChangesNothing() {
        confirm("2");
        form_->inputTable().SetCell(0, 1, "12.01.2022");
        form_->inputTable().SetCell(1, 1, "7");
        testing::Edit2(*form_)->setText("31.12.2025");
        const QString bad = file("bad.csv", "12.01.2022;1\n13.01.2022;1\n31.02.2022;x\n");
        std::string newer = files::SessionToJson({});
        newer.replace(newer.find("\"version\": 1"), 12, "\"version\": 7");
        const QString future = file("future.torv", QByteArray::fromStdString(newer));
        // A table with a bad row is shown in the import dialog, which says
        // why and offers nothing to import.
        QVERIFY(!actions(*form_)->openFile(bad));
        QCOMPARE(testing::LastImportStatus(),
                 "Даты — из столбца «столбец 1», значения — из столбца «столбец 2».\n1 строка не "
                 "читается\nстрока 3: «31.02.2022» — такой даты или времени нет\nДаты читаются в "
                 "виде 2022-01-12 или 12.01.2022, значения — с точкой или запятой перед дробной "
                 "частью");
        const struct {
            QString path;
            QString box;
        } cases[] = {
            {file("damaged.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x')),
             "Файл «damaged.xlsx» не открыт.\nТаблица не импортирована: файл поврежден: его "
             "содержимое не распаковывается."},
            {future,
             "Файл «future.torv» не открыт.\nФайл сеанса записан более новой версией torv "
             "(формат версии 7), а эта версия читает сеансы формата версии 1: обновите torv."},
            {dir_.filePath("missing.csv"),
             "Не удалось прочитать файл «missing.csv»: нет такого файла или папки."},
        };
        for (const auto& c : cases) {
            QCOMPARE(ErrorBoxOf([&] { QVERIFY(!actions(*form_)->openFile(c.path)); }), c.box);
            QCOMPARE(testing::Edit1(*form_)->text(), QString("2"));
            QCOMPARE(form_->form().InputCount(), 2);
            QCOMPARE(Cell(*form_, 0, 1), "12.01.2022");
            QCOMPARE(Cell(*form_, 1, 1), "7");
            QCOMPARE(testing::Edit2(*form_)->text(), QString("31.12.2025"));
        }
    }

    void aDroppedFileOpens() {
        const QString csv = file("dropped.csv", "2022-01-12,3\n2022-01-13,4\n");
        auto drop = [&](QWidget* target, const QList<QUrl>& urls) {
            QMimeData data;
            data.setUrls(urls);
            data.setText(urls.isEmpty() ? QString() : urls.front().toString());
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            if (!enter.isAccepted()) return false;
            QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                               Qt::NoModifier);
            QCoreApplication::sendEvent(target, &dropped);
            return dropped.isAccepted();
        };
        QVERIFY(drop(form_.get(), {QUrl::fromLocalFile(csv)}));
        QTRY_COMPARE(testing::Edit1(*form_)->text(), QString("2"));
        QCOMPARE(Cell(*form_, 1, 2), "4");
        // On a field the file opens instead of its name becoming the text.
        testing::Edit1(*form_)->clear();
        QVERIFY(drop(testing::Edit1(*form_), {QUrl::fromLocalFile(csv)}));
        QTRY_COMPARE(testing::Edit1(*form_)->text(), QString("2"));
        // Two files, or a remote one, are not taken.
        QVERIFY(!drop(form_.get(), {QUrl::fromLocalFile(csv), QUrl::fromLocalFile(csv)}));
        QVERIFY(!drop(form_.get(), {QUrl("https://example.org/a.csv")}));
    }

    void saveReopensUnderOtherSettings() {
        confirm("3");
        form_->inputTable().SetCell(0, 1, "12.01.2022");
        form_->inputTable().SetCell(1, 1, "14,5");
        form_->inputTable().SetCell(0, 2, "не дата");
        // Past the count, far down: kept with its row number.
        form_->inputTable().SetCell(1, 1500000, "1,25");
        testing::Edit1(*form_)->setText("4");  // typed, not confirmed
        testing::Edit2(*form_)->setText("31.12.2025");
        testing::Edit3(*form_)->setText("0,5");
        saveAnswers_ << dir_.filePath("saved");
        press(testing::StringGrid1(*form_), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saveDialogs_, 1);
        const QString path = dir_.filePath("saved.torv");
        QCOMPARE(actions(*form_)->sessionPath(), path);
        QVERIFY(QFile::exists(path));
        // Saving again writes the same file without asking.
        testing::Edit3(*form_)->setText("0,75");
        press(testing::StringGrid1(*form_), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saveDialogs_, 1);
        // Save as asks again.
        press(testing::StringGrid1(*form_), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(saveDialogs_, 2);

        const auto other = makeWindow(kAmerican);
        QVERIFY(actions(*other)->openFile(path));
        QCOMPARE(testing::Edit1(*other)->text(), QString("4"));
        QCOMPARE(other->form().InputCount(), 3);
        QCOMPARE(other->inputTable().RowCount(), 4);
        QCOMPARE(Cell(*other, 0, 1), "1/12/2022");
        QCOMPARE(Cell(*other, 1, 1), "14.5");
        QCOMPARE(Cell(*other, 0, 2), "не дата");
        QCOMPARE(Cell(*other, 1, 1500000), "1.25");
        QCOMPARE(testing::Edit2(*other)->text(), QString("12/31/2025"));
        QCOMPARE(testing::Edit3(*other)->text(), QString("0.75"));
        QCOMPARE(actions(*other)->sessionPath(), path);
    }

    void exportWritesTheLatestRun() {
        QCOMPARE(ErrorBoxOf(
                     [&] { press(testing::StringGrid3(*form_), Qt::Key_E, Qt::ControlModifier); }),
                 QString("Результатов пока нет: сначала выполните расчет."));
        QCOMPARE(saveDialogs_, 0);
        QVERIFY(actions(*form_)->openFile(
            file("run.csv", "2022-01-12;14\n2022-04-03;22,5\n2022-06-19;9\n2022-09-28;17\n")));
        testing::Edit2(*form_)->setText("31.03.2023");
        testing::Edit3(*form_)->setText("0");
        QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
        QVERIFY(form_->session().RecordIsLatest());

        saveAnswers_ << dir_.filePath("results");
        saveFilter_ = "Текст CSV (*.csv)";
        press(testing::StringGrid3(*form_), Qt::Key_E, Qt::ControlModifier);
        QFile csv(dir_.filePath("results.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray content = csv.readAll();
        QVERIFY(
            content.startsWith("\xEF\xBB\xBF"
                               "Прогноз даты;"));
        QCOMPARE(content.count('\n'), form_->resultTable().RowCount());

        saveAnswers_ << dir_.filePath("results.xlsx");
        saveFilter_.clear();
        press(testing::Edit3(*form_), Qt::Key_E, Qt::ControlModifier);
        QFile xlsx(dir_.filePath("results.xlsx"));
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        QVERIFY(xlsx.read(2) == "PK");

        // After a failed run the table no longer shows the record's results.
        testing::Edit2(*form_)->setText("не дата");
        ErrorBoxOf([&] { QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton); });
        QVERIFY(!form_->session().RecordIsLatest());
        const int dialogs = saveDialogs_;
        QVERIFY(ErrorBoxOf([&] {
                    press(testing::StringGrid3(*form_), Qt::Key_E, Qt::ControlModifier);
                }).startsWith("Последний расчет не завершился"));
        QCOMPARE(saveDialogs_, dialogs);
    }

    // What is saved of a run describes that run: after another file was
    // opened (or a cell typed) without a new run, the export and the report
    // ask whether to save the old results or to run again first, and the
    // old results keep their own source.
    void outputsDescribeTheirOwnRun() {
        RunChanges& changes = testing::FeaturesOf(*form_).changes;
        int asked = 0;
        auto answer = RunChanges::Choice::KeepOld;
        changes.setAnswer([&] {
            ++asked;
            return answer;
        });
        QVERIFY(actions(*form_)->openFile(
            file("A.csv", "2022-01-12;14\n2022-04-03;22,5\n2022-06-19;9\n2022-09-28;17\n")));
        testing::Edit2(*form_)->setText("31.03.2023");
        testing::Edit3(*form_)->setText("0");
        QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
        QVERIFY(form_->session().RecordIsLatest());
        QVERIFY(!changes.changedSinceRun());
        QVERIFY(actions(*form_)->openFile(file(
            "B.csv", "2022-01-12;1\n2022-04-03;2\n2022-06-19;3\n2022-09-28;4\n2022-12-01;5\n")));
        QVERIFY(changes.changedSinceRun());
        QCOMPARE(actions(*form_)->runFacts().source, std::string("A.csv"));

        saveFilter_ = "Текст CSV (*.csv)";
        saveAnswers_ << dir_.filePath("old.csv");
        press(testing::StringGrid3(*form_), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(asked, 1);
        QCOMPARE(form_->session().Record()->rows.size(), std::size_t{4});
        // The old results keep their own source and rows, in every export.
        saveFilter_ = "Календарь iCalendar (*.ics)";
        saveAnswers_ << dir_.filePath("old.ics");
        press(testing::StringGrid3(*form_), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(asked, 2);
        QFile csv(dir_.filePath("old.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll().count('\n'),
                 static_cast<qsizetype>(form_->session().Record()->events.size() + 1));
        QFile ics(dir_.filePath("old.ics"));
        QVERIFY(ics.open(QIODevice::ReadOnly));
        const QString calendar = QString::fromUtf8(ics.readAll());
        QVERIFY(calendar.contains("A.csv") && !calendar.contains("B.csv"));
        QVERIFY(calendar.contains("4 строки"));
        saveFilter_ = "Текст CSV (*.csv)";
        asked = 1;

        answer = RunChanges::Choice::Cancel;
        const int dialogs = saveDialogs_;
        press(testing::StringGrid3(*form_), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(asked, 2);
        QCOMPARE(saveDialogs_, dialogs);
        testing::FeaturesOf(*form_).report.action()->trigger();
        QCOMPARE(asked, 3);
        QCOMPARE(saveDialogs_, dialogs);
        // So do the chart window's pictures.
        testing::FeaturesOf(*form_).chart.open();
        ChartWindow* chart = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* c = qobject_cast<ChartWindow*>(w)) chart = c;
        }
        QVERIFY(chart);
        press(chart, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked, 4);
        press(chart, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(asked, 5);
        chart->close();
        asked = 3;

        answer = RunChanges::Choice::Rerun;
        saveAnswers_ << dir_.filePath("new.csv");
        press(testing::StringGrid3(*form_), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(asked, 4);
        QCOMPARE(form_->session().Record()->rows.size(), std::size_t{5});
        QCOMPARE(actions(*form_)->runFacts().source, std::string("B.csv"));
        QVERIFY(QFile::exists(dir_.filePath("new.csv")));
        // Nothing changed since: nothing asked.
        saveAnswers_ << dir_.filePath("again.csv");
        press(testing::StringGrid3(*form_), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(asked, 4);
        // A typed cell and a field are changes too.
        form_->inputTable().SetCell(1, 1, "9,9");
        QVERIFY(changes.changedSinceRun());
        QTest::mouseClick(testing::Button1(*form_), Qt::LeftButton);
        QVERIFY(!changes.changedSinceRun());
        testing::Edit3(*form_)->setText("1");
        QVERIFY(changes.changedSinceRun());
    }

    void autosaveKeepsEveryChangeAndRestoresIt() {
        form_.reset();
        emptyDataFolder();
        form_ = makeWindow(RegionalSettings{});
        QVERIFY(!autosave(*form_)->restoreAction()->isEnabled());
        QCOMPARE(ErrorBoxOf([&] { autosave(*form_)->restorePrevious(); }),
                 QString("Предыдущего сеанса нет: он сохраняется, когда в окне torv что-нибудь "
                         "введено."));
        const QString path = autosave(*form_)->sessionPath();

        // Typed into a cell, then into a field: each is kept soon after.
        typeFirstDate(*form_, "12.01.2022");
        QTRY_VERIFY(QFile::exists(path));
        QCOMPARE(sessionIn(path)->rows.size(), std::size_t{1});
        QCOMPARE(sessionIn(path)->rows[0].date, "12.01.2022");
        QTest::keyClicks(testing::Edit2(*form_), "31.12.2025");
        QTRY_COMPARE(sessionIn(path)->endDate, "31.12.2025");
        // Closing keeps what the delay had not written yet.
        autosave(*form_)->setDelay(1 << 30);
        autosave(*form_)->setCeiling(1 << 30);
        testing::Edit3(*form_)->setText("5");
        QVERIFY(form_->close());
        QCOMPARE(sessionIn(path)->threshold, "5");

        // The next window starts empty; the menu item brings the session back.
        form_.reset();
        form_ = makeWindow(RegionalSettings{});
        QVERIFY(testing::Edit2(*form_)->text().isEmpty() &&
                testing::Edit3(*form_)->text().isEmpty());
        QCOMPARE(Cell(*form_, 0, 1), "");
        QVERIFY(QFile::exists(path));
        QTRY_VERIFY(autosave(*form_)->restoreAction()->isEnabled());
        std::vector<KeptSession> offered;
        autosave(*form_)->setChooser([&](const std::vector<KeptSession>& sessions) {
            offered = sessions;
            return 0;
        });
        autosave(*form_)->restoreAction()->trigger();
        QCOMPARE(offered.size(), std::size_t{1});
        QCOMPARE(offered[0].path, path);
        QCOMPARE(offered[0].rows, 1);
        QCOMPARE(Cell(*form_, 0, 1), "12.01.2022");
        QCOMPARE(testing::Edit2(*form_)->text(), QString("31.12.2025"));
        QCOMPARE(testing::Edit3(*form_)->text(), QString("5"));
        // Restoring is a change like any other: kept again, in this
        // window's own file.
        QTRY_VERIFY(QFile::exists(autosave(*form_)->sessionPath()));
        QVERIFY(autosave(*form_)->sessionPath() != path);
    }

    // Two windows with one data folder: neither touches the other's
    // session, both are on the disk after both close, and the session from
    // before them can still be restored.
    void twoWindowsKeepTheirSessionsApart() {
        form_.reset();
        emptyDataFolder();
        {
            auto before = makeWindow(RegionalSettings{});
            typeFirstDate(*before, "01.01.2001");
            QTRY_VERIFY(!autosave(*before)->hasUnsavedChanges());
        }
        auto a = makeWindow(RegionalSettings{});
        auto b = makeWindow(RegionalSettings{});
        QCOMPARE(listed(*a), QStringList{"01.01.2001"});
        QCOMPARE(listed(*b), QStringList{"01.01.2001"});
        typeFirstDate(*a, "02.02.2002");
        typeFirstDate(*b, "03.03.2003");
        QTRY_VERIFY(!autosave(*a)->hasUnsavedChanges() && !autosave(*b)->hasUnsavedChanges());
        // A live window's session is not offered to the other.
        QCOMPARE(listed(*b), QStringList{"01.01.2001"});
        const QString pathA = autosave(*a)->sessionPath();
        const QString pathB = autosave(*b)->sessionPath();
        QVERIFY(a->close());
        a.reset();
        QCOMPARE(listed(*b), (QStringList{"02.02.2002", "01.01.2001"}));
        QVERIFY(b->close());
        b.reset();
        QCOMPARE(sessionIn(pathA)->rows[0].date, "02.02.2002");
        QCOMPARE(sessionIn(pathB)->rows[0].date, "03.03.2003");
        form_ = makeWindow(RegionalSettings{});
        QCOMPARE(listed(*form_), (QStringList{"03.03.2003", "02.02.2002", "01.01.2001"}));
    }

    // The data folder may hold files of any size beside the sessions: a 2 GB
    // sparse file and 10 MB of "[" named as sessions, and a session padded
    // beyond the largest a window takes, are passed over by their size, never
    // read. The list is made off the window's thread (the window is on the
    // screen before it), each file read once, and after the window's first
    // write the oldest sessions beyond the ten kept go; the other files stay.
    // A window that ended without a normal close leaves its lock file beside
    // its session, held by no one: the next start offers that session once,
    // and «Восстановить» brings its rows back. After a normal close nothing
    // is asked.
    void anUnclosedSessionIsOfferedOnce() {
        form_.reset();
        emptyDataFolder();
        int offers = 0;
        QString asked;
        const auto start = [&] {
            auto window = makeWindow(RegionalSettings{});
            autosave(*window)->setOfferAnswer([&](const QString& question) {
                ++offers;
                asked = question;
                return true;
            });
            autosave(*window)->offerUnclosedSession();
            return window;
        };
        form_ = start();
        typeFirstDate(*form_, "05.03.2019");
        QVERIFY(autosave(*form_)->saveNow());
        const QString closed = autosave(*form_)->sessionPath();
        form_.reset();  // a normal close
        QVERIFY(QFile::exists(closed));
        QVERIFY(!QFile::exists(closed.chopped(5) + ".lock"));
        form_ = start();
        QTRY_VERIFY(!autosave(*form_)->isListing() && !autosave(*form_)->listedSessions().empty());
        QCOMPARE(offers, 0);
        form_.reset();

        // A killed window's files: its session and the lock it held.
        QDir folder(SessionAutosave::DataFolder());
        FormTexts texts;
        texts.count = "3";
        texts.rows = {{1, "01.02.2020", "1"}, {2, "02.02.2020", "2"}, {3, "03.02.2020", "3"}};
        QFile session(folder.filePath("session-20200201-000000-000-99.torv"));
        QVERIFY(session.open(QIODevice::WriteOnly));
        session.write(QByteArray::fromStdString(files::SessionToJson(texts)));
        session.close();
        QFile lock(folder.filePath("session-20200201-000000-000-99.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        form_ = start();
        QTRY_COMPARE(offers, 1);
        QVERIFY2(asked.startsWith("Найден сеанс, не закрытый при прошлом запуске (3 строки, ") &&
                     asked.endsWith("). Восстановить?"),
                 qPrintable(asked));
        QCOMPARE(Cell(*form_, 0, 3), "03.02.2020");
        QVERIFY(!lock.exists());
        form_.reset();
        form_ = start();
        QTRY_VERIFY(!autosave(*form_)->isListing() && !autosave(*form_)->listedSessions().empty());
        QCOMPARE(offers, 1);
    }

    void theSessionListReadsEachSmallFileOnce() {
        form_.reset();
        emptyDataFolder();
        QDir folder(SessionAutosave::DataFolder());
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        auto write = [&](const QString& name, const QByteArray& bytes, int minutes) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(bytes) == bytes.size() && f.flush());
            QVERIFY(f.setFileTime(start.addSecs(60 * minutes), QFileDevice::FileModificationTime));
        };
        QStringList dates;
        for (int n = 1; n <= SessionStore::kKept + 2; ++n) {
            FormTexts texts;
            texts.count = "1";
            const QString date = QString("%1.01.2001").arg(n, 2, 10, QChar('0'));
            texts.rows = {{1, date.toStdString(), "1"}};
            write(QString("session-20010101-0000%1-000-1.torv").arg(n, 2, 10, QChar('0')),
                  QByteArray::fromStdString(files::SessionToJson(texts)), n);
            dates.prepend(date);
        }
        {
            QFile sparse(folder.filePath("session-20000101-000000-000-1.torv"));
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(qint64{2} << 30));
        }
        write("session-20000101-000000-000-2.torv", QByteArray(10 << 20, '['), 100);
        FormTexts padded;
        padded.rows = {{1, "31.12.1999", "1"}};
        write("session-20000101-000000-000-3.torv",
              QByteArray::fromStdString(files::SessionToJson(padded)) +
                  QByteArray(SessionStore::kMaxSessionBytes, ' '),
              100);

        form_ = makeWindow(RegionalSettings{});
        // Not listed yet: the window did not wait for the list.
        QVERIFY(autosave(*form_)->listedSessions().empty());
        QTRY_VERIFY(autosave(*form_)->restoreAction()->isEnabled());
        auto listedDates = [&] {
            QStringList shown;
            for (const KeptSession& s : autosave(*form_)->listedSessions()) {
                shown << s.firstDates.value(0);
            }
            return shown;
        };
        QCOMPARE(listedDates(), dates);

        // A listed file changed without a change of its size or time is not
        // read again.
        const QString newest = folder.filePath("session-20010101-000012-000-1.torv");
        const QDateTime written = QFileInfo(newest).lastModified();
        {
            QFile f(newest);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            QVERIFY(f.write(QByteArray(size, ' ')) == size && f.flush());
            QVERIFY(f.setFileTime(written, QFileDevice::FileModificationTime));
        }
        // The window's first write removes the oldest two.
        typeFirstDate(*form_, "01.02.2003");
        QTRY_VERIFY(QFile::exists(autosave(*form_)->sessionPath()));
        QTRY_COMPARE(listedDates(), dates.mid(0, SessionStore::kKept));
        for (const char* gone : {"01", "02"}) {
            QVERIFY(!folder.exists(QString("session-20010101-0000%1-000-1.torv").arg(gone)));
        }
        for (const char* kept : {"1", "2", "3"}) {
            QVERIFY(folder.exists(QString("session-20000101-000000-000-%1.torv").arg(kept)));
        }
        QVERIFY(folder.removeRecursively());
        QVERIFY(QDir().mkpath(folder.path()));
    }

    // However steadily the user types, the session reaches the disk within
    // the ceiling of the first unsaved change.
    void steadyTypingIsSavedWithinTheCeiling() {
        form_.reset();
        emptyDataFolder();
        form_ = makeWindow(RegionalSettings{});
        autosave(*form_)->setDelay(1000);
        autosave(*form_)->setCeiling(600);
        const QString path = autosave(*form_)->sessionPath();
        QElapsedTimer typing;
        typing.start();
        QString typed;
        while (!QFile::exists(path) && typing.elapsed() < 5000) {
            typed += QLatin1Char('1');
            testing::Edit1(*form_)->setText(typed);
            QTest::qWait(100);  // never a pause of the delay
        }
        QVERIFY(QFile::exists(path));
        QVERIFY(typing.elapsed() < 1500);
    }

    // A write that fails is told once, stays to be done and is retried; a
    // window whose session is not on the disk asks before it closes, and
    // closes saved once the write works again.
    void failedSavesAreToldRetriedAndAskedAboutAtClose() {
        form_.reset();
        emptyDataFolder();
        form_ = makeWindow(RegionalSettings{});
        const QString path = autosave(*form_)->sessionPath();
        // A folder where the session file should be: no file can replace it.
        QVERIFY(QDir().mkpath(path));
        testing::Edit3(*form_)->setText("5");
        QTRY_VERIFY(!noticeText(*form_).isEmpty());
        const QString told = noticeText(*form_);
        QVERIFY2(told.startsWith("Сеанс не сохранен автоматически в папке "), qPrintable(told));
        QVERIFY(told.contains("это не обычный файл"));
        QVERIFY(autosave(*form_)->hasUnsavedChanges());
        // Not told again while it keeps failing.
        autosave(*form_)->notice()->hide();
        testing::Edit3(*form_)->setText("6");
        QTest::qWait(300);
        QCOMPARE(noticeText(*form_), QString());
        QVERIFY(autosave(*form_)->hasUnsavedChanges());

        // Closing asks; Отмена keeps the window open.
        auto answer = [&](const QString& button) {
            QTimer::singleShot(50, [button] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                QStringList texts;
                for (QAbstractButton* b : box->buttons()) {
                    texts << b->text();
                    if (b->text() == button) b->click();
                }
                texts.sort();
                QCOMPARE(texts,
                         (QStringList{"Закрыть без сохранения", "Отмена", "Сохранить как…"}));
            });
        };
        answer("Отмена");
        QVERIFY(!form_->close());
        QVERIFY(form_->isVisible());
        // Once the write works, the close saves without asking.
        QVERIFY(QDir(path).removeRecursively());
        QVERIFY(form_->close());
        QCOMPARE(sessionIn(path)->threshold, "6");
    }

    // Typing goes on while the autosave fails: its notice takes no focus,
    // and every key typed reaches the field. The keys come from a timer, as
    // from a keyboard, to the window with the focus, also while a box a
    // failure might open is up; such a box is closed after a moment, as a
    // user would. A full disk on a small file system of its own where the
    // test may make one; a folder where the session file should be
    // everywhere. The close saves everything once the write works again.
    void typingGoesOnThroughAFailingAutosave_data() {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a full disk") << true << QString("на диске нет места");
        QTest::newRow("a folder in the way") << false << QString("это не обычный файл");
    }
    void typingGoesOnThroughAFailingAutosave() {
        QFETCH(bool, fullDisk);
        QFETCH(QString, reason);
        form_.reset();
        emptyDataFolder();
        const QString folder = SessionAutosave::DataFolder();
        const QString filler = folder + "/filler";
        if (fullDisk) {
            if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) !=
                0) {
                QSKIP("no permission to mount a small file system");
            }
        }
        auto unmount = qScopeGuard([&] {
            form_.reset();
            if (fullDisk) QProcess::execute("umount", {folder});
        });
        if (fullDisk) {
            QFile fill(filler);
            QVERIFY(fill.open(QIODevice::WriteOnly));
            while (fill.write(QByteArray(4096, 'x')) == 4096 && fill.flush()) {
            }
        }
        form_ = makeWindow(RegionalSettings{});
        const QString path = autosave(*form_)->sessionPath();
        if (!fullDisk) QVERIFY(QDir().mkpath(path));
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        testing::Edit3(*form_)->setFocus();

        constexpr int kTyped = 6000;
        QString typed;
        QTimer keyboard;
        keyboard.setInterval(1);
        QObject::connect(&keyboard, &QTimer::timeout, [&] {
            for (int i = 0; i < 4 && typed.size() < kTyped; ++i) {
                const char key = static_cast<char>('0' + typed.size() % 10);
                typed += QLatin1Char(key);
                if (QWindow* focus = QGuiApplication::focusWindow()) QTest::keyClick(focus, key);
            }
            if (typed.size() == kTyped) keyboard.stop();
        });
        int boxes = 0;
        QTimer reader;
        reader.setInterval(300);
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ++boxes;
                box->close();
            }
        });
        keyboard.start();
        reader.start();
        QTRY_VERIFY_WITH_TIMEOUT(!keyboard.isActive(), 60000);
        reader.stop();

        QCOMPARE(boxes, 0);
        QCOMPARE(testing::Edit3(*form_)->text().size(), typed.size());
        QCOMPARE(testing::Edit3(*form_)->text(), typed);
        QVERIFY(QGuiApplication::focusWindow() == form_->windowHandle());
        QVERIFY(testing::Edit3(*form_)->hasFocus());
        const QString told = noticeText(*form_);
        QVERIFY2(
            told.startsWith("Сеанс не сохранен автоматически в папке ") && told.contains(reason),
            qPrintable(told));
        QVERIFY(autosave(*form_)->hasUnsavedChanges());

        if (fullDisk) {
            QVERIFY(QFile::remove(filler));
        } else {
            QVERIFY(QDir(path).removeRecursively());
        }
        QVERIFY(form_->close());
        QCOMPARE(sessionIn(path)->threshold, typed.toStdString());
    }

    // SIGTERM and SIGHUP save what was typed before the program ends.
    void terminationSignalsSaveFirst() {
        form_.reset();
        emptyDataFolder();
        form_ = makeWindow(RegionalSettings{});
        autosave(*form_)->setDelay(1 << 30);
        autosave(*form_)->setCeiling(1 << 30);
        const QString path = autosave(*form_)->sessionPath();
        for (const int signal : {SIGTERM, SIGHUP}) {
            testing::Edit3(*form_)->setText(QString::number(signal));
            QVERIFY(autosave(*form_)->hasUnsavedChanges());
            const auto saver = SaveOnTermination(*form_, testing::FeaturesOf(*form_), false);
            ::raise(signal);
            QTRY_VERIFY(!autosave(*form_)->hasUnsavedChanges());
            QCOMPARE(sessionIn(path)->threshold, std::to_string(signal));
        }
    }

    // A pipe is refused at once: the window does not wait for a writer.
    void aPipeIsRefusedWithoutWaiting() {
        const QString fifo = dir_.filePath("pipe.csv");
        QFile::remove(fifo);
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
        QElapsedTimer took;
        took.start();
        QCOMPARE(ErrorBoxOf([&] { QVERIFY(!actions(*form_)->openFile(fifo)); }),
                 QString("Файл «pipe.csv» не открыт: это не обычный файл, а канал или "
                         "устройство."));
        QVERIFY(took.elapsed() < 5000);
        QCOMPARE(testing::Edit1(*form_)->text(), QString());
    }

    // Opening over what was typed asks first; Отмена keeps it, Ctrl+Z
    // brings back what a replace replaced, and Сохранить saves before.
    void replacingTypedInputAsksAndCanBeUndone() {
        const QString table = file("replace.tsv", "2022-02-01\t1\n2022-02-02\t2\n");
        // A fresh window: nothing to lose, nothing asked.
        QVERIFY(actions(*form_)->openFile(table));
        QCOMPARE(replaceQuestions_, 0);
        form_->inputTable().SetCell(1, 1, "7");
        replaceAnswer_ = 2;
        QVERIFY(!actions(*form_)->openFile(table));
        QCOMPARE(replaceQuestions_, 1);
        QCOMPARE(Cell(*form_, 1, 1), "7");
        replaceAnswer_ = 1;
        QVERIFY(actions(*form_)->openFile(table));
        QCOMPARE(Cell(*form_, 1, 1), "1");
        // Ctrl+Z in the input table: the typed 7 is back.
        QAction* redo = testing::FeaturesOf(*form_).undo.redoAction();
        QVERIFY(!redo->isEnabled());
        press(testing::StringGrid1(*form_), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Cell(*form_, 1, 1), "7");
        QVERIFY(redo->isEnabled());
        // Сохранить: the session is saved, then replaced.
        replaceAnswer_ = 0;
        saveAnswers_ << dir_.filePath("before-replace.torv");
        QVERIFY(actions(*form_)->openFile(table));
        QVERIFY(QFile::exists(dir_.filePath("before-replace.torv")));
        QCOMPARE(Cell(*form_, 1, 1), "1");
        // Saved or just opened: nothing to ask.
        const int asked = replaceQuestions_;
        QVERIFY(actions(*form_)->openFile(table));
        QCOMPARE(replaceQuestions_, asked);
    }

    // While the window waits for work off its thread, a run, an open or a
    // check started from inside the wait (a click its loop delivers) is
    // refused, not run within it; once the wait is over each starts again.
    void nothingStartsInsideAWait() {
        QVERIFY(testing::TypeExampleRows(*form_, "events"));
        testing::Edit2(*form_)->setText("31.12.2025");
        testing::Edit3(*form_)->setText("5");
        const QString table = file("inside.tsv", "12.01.2022\t14\n03.04.2022\t22,5\n");
        testing::FeaturesOf(*form_).hindcast.open();
        HindcastWindow* check = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* h = qobject_cast<HindcastWindow*>(w)) check = h;
        }
        QVERIFY(check);
        std::atomic<bool> release{false};
        bool opened = true, checked = true;
        QSignalSpy runs(form_.get(), &TForm2::runStarted);
        QTimer::singleShot(0, [&] {
            form_->startRun();
            opened = actions(*form_)->openFile(table);
            check->start();
            checked = check->running();
            release = true;
        });
        QCOMPARE(WaitOffThread(
                     [&] {
                         while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     },
                     0),
                 WaitEnd::Finished);
        QCOMPARE(runs.count(), 0);
        QVERIFY(form_->session().Record() == nullptr);
        QVERIFY(!opened);
        QVERIFY(!checked);
        QCOMPARE(Cell(*form_, 1, 1), "14");
        QCOMPARE(form_->inputTable().RowCount(), 13);
        // Outside a wait they start.
        form_->startRun();
        QVERIFY(form_->session().RecordIsLatest());
        check->close();
    }

    /// Types `text` into input cell (col, row) as a user does: the editor
    /// opened on it, the text typed, Enter.
    void typeCell(int col, int32_t row, const QString& text) {
        testing::StringGrid1(*form_)->setCurrentCell(col, row);
        testing::StringGrid1(*form_)->openEditor();
        testing::StringGrid1(*form_)->editor()->clear();
        QTest::keyClicks(testing::StringGrid1(*form_)->editor(), text);
        QTest::keyClick(testing::StringGrid1(*form_)->editor(), Qt::Key_Enter);
    }
    QString undoText() const { return testing::FeaturesOf(*form_).undo.undoAction()->text(); }
    QString redoText() const { return testing::FeaturesOf(*form_).undo.redoAction()->text(); }

    // Every step that changes the input is undone alone, newest first, and
    // made again by Ctrl+Y and Ctrl+Shift+Z; the menu names the step.
    void eachInputStepIsUndoneAlone() {
        const FormTexts empty = form_->texts();
        QCOMPARE(undoText(), QString("Отменить"));
        QFile example(TORV_SOURCE_DIR "/examples/events.tsv");
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QString table = file("steps.tsv", example.readAll());
        QVERIFY(actions(*form_)->openFile(table));
        const std::string firstValue = Cell(*form_, 1, 1);
        const FormTexts imported = form_->texts();
        QCOMPARE(undoText(), QString("Отменить: импорт таблицы «steps.tsv»"));
        typeCell(1, 1, "9,9");
        const FormTexts typed = form_->texts();
        QCOMPARE(undoText(), QString("Отменить: ввод в ячейку"));
        QVERIFY(MenuTexts(testing::StringGrid1(*form_)).contains("Отменить: ввод в ячейку"));

        // A run between the steps keeps them.
        testing::Edit2(*form_)->setText("31.12.2025");
        testing::Edit3(*form_)->setText("5");
        const auto box = testing::WithErrorBox([&] { form_->startRun(); });
        QCOMPARE(box.text, QString());
        QVERIFY(form_->session().Record());
        const FormTexts beforeUndo = form_->texts();

        press(testing::StringGrid1(*form_), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form_->texts().rows, imported.rows);
        QCOMPARE(redoText(), QString("Повторить: ввод в ячейку"));
        QCOMPARE(undoText(), QString("Отменить: импорт таблицы «steps.tsv»"));
        // The autosave writes the state the undo left.
        QVERIFY(autosave(*form_)->saveNow());
        const auto saved = files::ReadSessionFile(LocalPath(autosave(*form_)->sessionPath()));
        QVERIFY(saved);
        QCOMPARE(saved->rows, imported.rows);
        QCOMPARE(saved->rows[0].value, firstValue);

        press(testing::StringGrid1(*form_), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form_->texts().rows, empty.rows);
        QCOMPARE(form_->texts().confirmedCount, empty.confirmedCount);
        QVERIFY(!testing::FeaturesOf(*form_).undo.undoAction()->isEnabled());

        press(testing::StringGrid1(*form_), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(form_->texts().rows, imported.rows);
        press(testing::StringGrid1(*form_), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(form_->texts().rows, beforeUndo.rows);
        QCOMPARE(form_->texts().rows, typed.rows);
        QVERIFY(!testing::FeaturesOf(*form_).undo.redoAction()->isEnabled());

        // A paste that grows the table is one step, its added rows with it.
        QGuiApplication::clipboard()->setText("03.02.2022\t3\n04.02.2022\t4\n05.02.2022\t5\n");
        testing::StringGrid1(*form_)->setCurrentCell(0, 12);
        testing::StringGrid1(*form_)->paste();
        QCOMPARE(form_->inputTable().RowCount(), 15);
        QCOMPARE(undoText(), QString("Отменить: вставка 3 строк"));
        press(testing::StringGrid1(*form_), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form_->texts().rows, typed.rows);
        QCOMPARE(form_->texts().confirmedCount, typed.confirmedCount);
        QCOMPARE(form_->inputTable().RowCount(), 13);
        press(testing::StringGrid1(*form_), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Cell(*form_, 1, 14), "5");

        // A confirmed count, grown or shrunk.
        const FormTexts pasted = form_->texts();
        confirm("2");
        QCOMPARE(form_->inputTable().RowCount(), 3);
        QCOMPARE(undoText(), QString("Отменить: ввод количества строк (2)"));
        press(testing::StringGrid1(*form_), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form_->inputTable().RowCount(), 15);
        QCOMPARE(form_->texts().confirmedCount, pasted.confirmedCount);

        // An open of a session: undone, the rows before it are back exactly.
        const QString session = dir_.filePath("steps.torv");
        confirm("1");
        QVERIFY(actions(*form_)->saveSessionTo(session));
        confirm("4");
        const FormTexts beforeOpen = form_->texts();
        replaceAnswer_ = 1;
        QVERIFY(actions(*form_)->openFile(session));
        QCOMPARE(form_->texts().confirmedCount, std::optional<int32_t>(1));
        QCOMPARE(undoText(), QString("Отменить: открытие сеанса «steps.torv»"));
        QCOMPARE(form_->document().Origin().file, std::string("steps.torv"));
        press(testing::StringGrid1(*form_), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form_->texts(), beforeOpen);
        // The rows back are those of the table, and a run on them says so;
        // the fields typed after the steps undone kept their texts.
        QCOMPARE(form_->document().Origin().file, std::string("steps.tsv"));
        QCOMPARE(testing::Edit2(*form_)->text(), QString("31.12.2025"));
        QCOMPARE(testing::WithErrorBox([&] { form_->startRun(); }).text, QString());
        QCOMPARE(actions(*form_)->runFacts().source, std::string("steps.tsv"));
    }
};

QTEST_MAIN(FileActionsTest)
#include "file_actions_test.moc"
