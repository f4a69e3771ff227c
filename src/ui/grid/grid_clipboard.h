#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace torv {

class CellTable;

/// A block of cells as spreadsheets exchange it: TAB between the cells of a
/// row, a line break between rows, no line break after the last row.
QString BlockToText(const CellTable& table, int left, int32_t top, int right, int32_t bottom);

/// The reverse of BlockToText: CR LF and LF both end a row, and a line break
/// at the very end does not start an empty row.
std::vector<QStringList> TextToBlock(const QString& text);

}  // namespace torv
