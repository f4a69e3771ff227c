#pragma once

#include <QString>
#include <cstdint>

#include "form/cell_table.h"

namespace torv {

class StringGrid;

/// Makes every StringGrid a table to assistive technology (a screen reader
/// through AT-SPI): header rows are column headers, body rows are the table's
/// rows, each cell has its text. Cell objects are made only when a client
/// asks for them, so a grid of 2147483647 rows costs nothing per row. Call
/// once, before the first grid is shown; later calls change nothing.
void InstallStringGridAccessibility();

/// Where a body cell is, as a screen reader says it: the column's header and
/// the row number counted from the first body row ("Введите  даты событий,
/// строка 3"). Also the name of the in-place editor while it edits the cell.
QString GridCellPlace(const StringGrid& grid, int col, int32_t row);

/// What the grid tells assistive technology after a change; nothing happens
/// while no client listens. The grid calls them itself.
void NotifyGridCurrentCell(StringGrid& grid);
void NotifyGridSelection(StringGrid& grid);
void NotifyGridTable(StringGrid& grid, CellTable::Change change);

}  // namespace torv
