/*
 * Attaches the chart window, then the file features, to a new main window.
 */
#include "ui/window_features.h"

#include "ui/chart/chart_feature.h"
#include "ui/files/file_features.h"
#include "ui/main_window.h"

namespace torv {

void AttachWindowFeatures(TForm2& window) {
    AttachChartWindow(window);
    AttachFileFeatures(window);
}

}  // namespace torv
