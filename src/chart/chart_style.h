#pragma once

#include <QColor>

class QCustomPlot;
class QCPTextElement;

namespace torv {

/// The colours of the series, the same in every view and picture.
namespace chart_colors {
inline const QColor kInput{40, 40, 40};
inline const QColor kExtension{31, 119, 180};
inline const QColor kHistoryFit{230, 126, 34};
inline const QColor kThreshold{214, 39, 40};
inline const QColor kLevel1{44, 160, 44};
inline const QColor kTotal{148, 103, 189};
inline const QColor kShift{150, 150, 150};
inline const QColor kSelected{214, 39, 40};
inline const QColor kBars{31, 119, 180};
}  // namespace chart_colors

/// What every view of a run shares: numbers written by the C locale (the
/// tickers put the user's separator in), and above the axes a title row,
/// which is returned, and the legend.
QCPTextElement* PreparePlot(QCustomPlot* plot);

}  // namespace torv
