/*
 * Writes days, date-times and values in the user's regional settings through the shared text
 * conversions, and rounds a value picked with the pointer to a short decimal.
 */
#include "chart/chart_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calc/base/run_limits.h"
#include "text/text_conversions.h"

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

double RoundedForPointer(double value, double range) {
    if (!std::isfinite(value) || !(range > 0) || !std::isfinite(range)) return value;
    // For example, a range of 0.37 gives 0.00074, whose log10 is -3.13, so the exponent is -4,
    // with four decimals and a quantum of 0.0001; 0.123456 becomes 0.1235. A range of 1000 gives
    // 2, exponent 0, and no decimals.
    const int exponent = static_cast<int>(std::floor(std::log10(range / 500)));
    const int decimals = std::clamp(-exponent, 0, 17);
    const double quantum = std::pow(10.0, exponent);
    const double rounded = std::round(value / quantum) * quantum;
    char text[64];
    // Writing the rounded value with those decimals and reading the text back gives the double
    // nearest that decimal, which the product above can miss by an ulp.
    const auto written =
        std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, decimals);
    double nearest = rounded;
    std::from_chars(text, written.ptr, nearest);
    return nearest;
}

}  // namespace torv
