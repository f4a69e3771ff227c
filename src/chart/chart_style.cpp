#include "chart/chart_style.h"

#include <qcustomplot.h>

namespace torv {

namespace {

/// Legend items side by side before the next row.
constexpr int kLegendColumns = 3;
constexpr int kRightMargin = 40;

}  // namespace

QCPTextElement* PreparePlot(QCustomPlot* plot) {
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    plot->setLocale(locale);
    // The legend in a row of its own, where it covers no data.
    plot->legend->setVisible(true);
    plot->legend->setBrush(Qt::NoBrush);
    plot->legend->setBorderPen(Qt::NoPen);
    plot->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot->legend->setWrap(kLegendColumns);
    plot->axisRect()->insetLayout()->take(plot->legend);
    plot->plotLayout()->insertRow(0);
    plot->plotLayout()->addElement(0, 0, plot->legend);
    plot->plotLayout()->setRowStretchFactor(0, 0.001);
    // Room for half a date label past the last tick.
    plot->axisRect()->setMinimumMargins(QMargins(0, 0, kRightMargin, 0));
    QFont titleFont = plot->font();
    titleFont.setBold(true);
    plot->plotLayout()->insertRow(0);
    auto* title = new QCPTextElement(plot, QString(), titleFont);
    plot->plotLayout()->addElement(0, 0, title);
    return title;
}

}  // namespace torv
