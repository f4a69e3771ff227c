/*
 * Builds a session with its headers, fills its three tables with sample rows, and places three
 * StringGrids at scale 1.0 on a fixed 837 by 655 window, at the main window's positions. Before
 * entering the event loop it selects a block in the result grid by sending Shift+Down twice and
 * Shift+Right from row 2. It then gives the input grid the focus and opens its editor when --edit
 * is among the arguments.
 */
#pragma once

// A window with the three tables filled with sample data, for looking at the
// grid by eye: string_grid_test --show

#include <QApplication>
#include <QFont>
#include <QWidget>

#include "form/run_form.h"
#include "ui/grid/string_grid.h"
#include "ui/window/window_tables.h"

namespace torv {

inline int ShowGridDemo() {
    // Static, as is the window, so the tables the grids point to live until exec returns.
    static RunForm session{RegionalSettings{}};
    session.WriteTableHeaders();
    CellTable& input = session.InputTable();
    CellTable& encoded = session.EncodedTable();
    CellTable& result = session.ResultTable();
    const char* dates[] = {"05.12.2000", "17.01.2001", "03.03.2001",
                           "28.04.2001", "11.06.2001", "30.07.2001"};
    for (int r = 0; r < 6; ++r) {
        input.SetCell(0, r + 1, dates[r]);
        // Values read "10,5", "13,5" and so on, in the decimal comma of the default settings.
        input.SetCell(1, r + 1, std::to_string(10 + 3 * r) + ",5");
        encoded.SetCell(0, r + 1, std::to_string(43 * r));
    }
    // Seven rows: the header and the six sample rows.
    input.SetRowCount(7);
    result.SetRowCount(12);
    for (int r = 1; r < 12; ++r) {
        result.SetCell(0, r, std::to_string(10 + r) + ".09.2001");
        result.SetCell(1, r, std::to_string(r * 7 % 13) + ",25390625");
        result.SetCell(2, r, r % 2 ? "-1,1368683772162E-13" : "0");
    }

    static QWidget window;
    window.setWindowTitle(QStringLiteral("Form2"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    window.setFont(font);
    window.setFixedSize(837, 655);
    auto* g1 = new StringGrid(&input, InputTableSettings(), 1.0, &window);
    g1->setGeometry(208, 192, 329, 137);
    auto* g2 = new StringGrid(&encoded, EncodedDateTableSettings(), 1.0, &window);
    g2->setGeometry(624, 240, 185, 137);  // hidden in the program, shown here to be looked at
    auto* g3 = new StringGrid(&result, ResultTableSettings(), 1.0, &window);
    g3->setGeometry(40, 432, 777, 169);
    g3->setCurrentCell(0, 2);
    window.move(0, 0);
    window.show();
    g3->setFocus();
    // The same key event object is sent twice, moving the selection down two rows.
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    QApplication::sendEvent(g3, &shiftDown);
    QApplication::sendEvent(g3, &shiftDown);
    QKeyEvent shiftRight(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::sendEvent(g3, &shiftRight);
    g1->setCurrentCell(0, 2);
    g1->setFocus();
    window.activateWindow();
    if (QApplication::arguments().contains(QStringLiteral("--edit"))) g1->openEditor(false);
    return QApplication::exec();
}

}  // namespace torv
