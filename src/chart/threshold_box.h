#pragma once

#include <QDoubleSpinBox>

#include "text/regional_settings.h"

namespace torv {

/// A spin box for the threshold that reads and writes numbers as the
/// window's fields do, in the user's regional settings.
class ThresholdBox : public QDoubleSpinBox {
public:
    ThresholdBox(RegionalSettings settings, QWidget* parent = nullptr);

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;

private:
    RegionalSettings settings_;
};

}  // namespace torv
