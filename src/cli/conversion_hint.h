#pragma once

#include <string>

#include "calc/base/errors.h"
#include "text/regional_settings.h"

namespace torv::cli {

/// What the regional settings expect of a text that did not convert, as a
/// line after the error's own message (which names only the text): the
/// decimal separator and the date format, say «десятичный разделитель: «,»;
/// формат даты: дд.ММ.гггг». Empty for errors that are not conversions.
std::string ConversionHint(const Error& error, const RegionalSettings& settings);

/// A date format in the letters a Russian reader writes it with
/// (dd.MM.yyyy as дд.ММ.гггг).
std::string DateFormatInRussian(const std::string& format);

}  // namespace torv::cli
