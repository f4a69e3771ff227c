#include "ui/grid/grid_clipboard.h"

#include "form/cell_table.h"

namespace torv {

QString BlockToText(const CellTable& table, int left, int32_t top, int right, int32_t bottom) {
    QString text;
    // A 64-bit counter, so a bottom of INT32_MAX cannot overflow the loop.
    for (int64_t row = top; row <= bottom; ++row) {
        if (row > top) text += QLatin1Char('\n');
        for (int col = left; col <= right; ++col) {
            if (col > left) text += QLatin1Char('\t');
            text += QString::fromStdString(table.Cell(col, static_cast<int32_t>(row)));
        }
    }
    return text;
}

std::vector<QStringList> TextToBlock(const QString& text) {
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Only one trailing break is dropped: "a\n\n" gives the rows "a" and "".
    if (normal.endsWith(QLatin1Char('\n'))) normal.chop(1);
    std::vector<QStringList> rows;
    // Only text that was empty to begin with gives no rows. A lone "\n" is empty after the chop,
    // but still gives one row with one empty cell.
    if (normal.isEmpty() && text.isEmpty()) return rows;
    for (const QString& line : normal.split(QLatin1Char('\n')))
        rows.push_back(line.split(QLatin1Char('\t')));
    return rows;
}

}  // namespace torv
