#pragma once

#include <qcustomplot.h>

#include <QSharedPointer>

#include "text/regional_settings.h"

namespace torv {

/// Ticks of a time axis whose coordinate is the day index: on days, weeks,
/// months or years as the visible range calls for, labelled with the user's
/// short date format (Qt's date ticker knows only Qt's own formats). As
/// many ticks as the labels leave room for across `plot`'s width.
class DateTicker : public QCPAxisTicker {
public:
    DateTicker(RegionalSettings settings, const QCustomPlot* plot);

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

private:
    enum class Unit { Day, Month, Year };
    struct Step {
        Unit unit;
        int count;
    };
    static double LengthInDays(Step step);

    RegionalSettings settings_;
    const QCustomPlot* plot_;
    /// The step getTickStep chose, which the calls after it in the same
    /// generate() use.
    Step step_{Unit::Day, 1};
};

/// QCustomPlot's number labels with the user's decimal separator: numbers
/// are written by the C locale and the separator put in, since a locale's own
/// separator could differ from the one the user set.
template <class Base>
class SeparatorTicker : public Base {
public:
    explicit SeparatorTicker(RegionalSettings settings) : settings_(std::move(settings)) {}

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;

private:
    RegionalSettings settings_;
};

using NumberTicker = SeparatorTicker<QCPAxisTicker>;
using LogNumberTicker = SeparatorTicker<QCPAxisTickerLog>;

}  // namespace torv
