#pragma once

#include "calc/hindcast/hindcast.h"
#include "text/regional_settings.h"

class QCustomPlot;
class QCPTextElement;

namespace torv {

/// The error diagram of a check on the history, drawn into `plot` (made
/// ready by PreparePlot, whose title row is `title`): for every threshold
/// the alarm fraction and the miss rate of the forecast, the mean of random
/// alarms of the same number and the edge of their 95% band, the current
/// threshold, and the baselines as points; the area skill score with the
/// band random alarms reach. The check window shows it and the printed
/// report draws it.
void DrawErrorDiagram(QCustomPlot* plot, QCPTextElement* title, const HindcastResult& result,
                      const RegionalSettings& settings);

}  // namespace torv
