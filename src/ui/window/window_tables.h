#pragma once

#include "ui/grid/string_grid.h"

namespace torv {

// The settings of the main window's three tables, in 96-dpi pixels.

/// The input table: two columns, editable, Tab moves between cells.
StringGrid::Settings InputTableSettings();
/// The encoded-date table: one column, never shown.
StringGrid::Settings EncodedDateTableSettings();
/// The result table: three columns, read-only.
StringGrid::Settings ResultTableSettings();

}  // namespace torv
