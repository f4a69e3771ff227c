/*
 * A QDoubleSpinBox whose text is read and written through the regional number conversions. Only
 * the double range limits it.
 */
#include "chart/threshold_box.h"

#include <exception>
#include <limits>

#include "text/text_conversions.h"

namespace torv {

ThresholdBox::ThresholdBox(RegionalSettings settings, QWidget* parent)
    : QDoubleSpinBox(parent), settings_(std::move(settings)) {
    // The box keeps whatever value the text converts to; the step is set to
    // the scale of the run shown.
    setDecimals(20);
    // The full double range means the box never clamps a threshold.
    setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    // With keyboard tracking off, the value changes only on Enter or focus loss, not on each
    // keystroke.
    setKeyboardTracking(false);
    setAccelerated(true);
}

QString ThresholdBox::textFromValue(double value) const {
    return QString::fromStdString(ShortestNumberText(value, settings_));
}

double ThresholdBox::valueFromText(const QString& text) const {
    try {
        return static_cast<double>(ParseNumberText(text.toStdString(), settings_));
    } catch (const std::exception&) {
        // Text that does not parse keeps the current value.
        return value();
    }
}

QValidator::State ThresholdBox::validate(QString& text, int&) const {
    try {
        const long double value = ParseNumberText(text.toStdString(), settings_);
        if (value >= -std::numeric_limits<double>::max() &&
            value <= std::numeric_limits<double>::max()) {
            return QValidator::Acceptable;
        }
    } catch (const std::exception&) {
    }
    // Text that fails to parse, or lies outside the double range, is Intermediate rather than
    // Invalid, so typing can continue.
    return QValidator::Intermediate;
}

}  // namespace torv
