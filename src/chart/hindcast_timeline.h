#pragma once

#include <cstdint>

#include "calc/hindcast/hindcast.h"
#include "text/regional_settings.h"

class QCustomPlot;
class QCPTextElement;

namespace torv {

/// The scored days of origin `origin` of a check on the history, drawn into
/// `plot` (made ready by PreparePlot, whose title row is `title`): the
/// history's events as impulses, the run's events on those days with the
/// band of ±`tolerance` days the score allows around each, and the events
/// matched. An origin outside the result leaves the plot empty. The check
/// window shows it for the origin chosen in its table.
void DrawOriginTimeline(QCustomPlot* plot, QCPTextElement* title, const HindcastResult& result,
                        int origin, int32_t tolerance, const RegionalSettings& settings);

}  // namespace torv
