#include "chart/chart_text.h"

#include "calc/base/run_limits.h"
#include "calc/text/text_conversions.h"

namespace torv {

QString DayText(int32_t day, const RegionalSettings& settings) {
    return DateTimeText(static_cast<double>(day) + kDayEpoch, settings);
}

QString DateTimeText(double dateTime, const RegionalSettings& settings) {
    return QString::fromStdString(DateTimeToText(dateTime, settings));
}

QString ValueText(double value, const RegionalSettings& settings) {
    return QString::fromStdString(NumberToText(value, settings));
}

QString WithDecimalSeparator(QString text, const RegionalSettings& settings) {
    return text.replace(QLatin1Char('.'), QString::fromStdString(settings.decimalSeparator));
}

}  // namespace torv
