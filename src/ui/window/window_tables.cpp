/*
 * Returns each table's settings: column widths in 96-dpi pixels, the grid options, and 24 as the
 * last field.
 */
#include "ui/window/window_tables.h"

namespace torv {

StringGrid::Settings InputTableSettings() {
    // Only the input table adds editing, Tab moves and thumb tracking to the default options.
    return {{148, 177},
            StringGrid::kDefaultOptions | StringGrid::Editing | StringGrid::Tabs |
                StringGrid::ThumbTracking,
            24};
}

StringGrid::Settings EncodedDateTableSettings() {
    return {{142}, StringGrid::kDefaultOptions, 24};
}

StringGrid::Settings ResultTableSettings() {
    return {{189, 181, 401}, StringGrid::kDefaultOptions, 24};
}

}  // namespace torv
