#pragma once

namespace torv {

class TForm2;

/// Offers the forecast chart from the main window: the tables' context-menu
/// item "График прогноза" with Ctrl+G, and a double click on a result row,
/// which opens the chart centred on that row's event. The chart window is
/// made on the first request, kept, and follows every run while it is open.
void AttachChartWindow(TForm2& window);

}  // namespace torv
