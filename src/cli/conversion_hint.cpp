/*
 * Turns a failed text conversion into a hint line. The error must be a ConvertError, and the
 * ending of its message chooses between a fixed hint about the count and a hint built from the
 * regional settings, in which date formats are respelled letter by letter.
 */
#include "conversion_hint.h"

namespace torv::cli {

std::string DateFormatInRussian(const std::string& format) {
    std::string russian;
    // Each listed ASCII letter maps to one Cyrillic letter, keeping H and h apart; every other
    // byte, separators included, is copied as it is, so "HH:mm:ss" becomes "ЧЧ:мм:сс".
    for (const char c : format) {
        switch (c) {
            case 'd':
                russian += "д";
                break;
            case 'M':
                russian += "М";
                break;
            case 'y':
                russian += "г";
                break;
            case 'H':
                russian += "Ч";
                break;
            case 'h':
                russian += "ч";
                break;
            case 'm':
                russian += "м";
                break;
            case 's':
                russian += "с";
                break;
            default:
                russian += c;
        }
    }
    return russian;
}

std::string ConversionHint(const Error& error, const RegionalSettings& settings) {
    // Any other error gives the empty string, which means no hint.
    if (!dynamic_cast<const ConvertError*>(&error)) return {};
    const std::string& message = error.message();
    // A failed integer can only be the count, so this hint uses none of the regional settings.
    if (message.ends_with("is not a valid integer value")) {
        return "количество вводных данных — целое число, например 12";
    }
    std::string hint = "десятичный разделитель: «" + settings.decimalSeparator +
                       "»; формат даты: " + DateFormatInRussian(settings.shortDateFormat);
    // Only a failed date and time adds the long time format; any other conversion stops at the
    // date format.
    if (message.ends_with("is not a valid date and time")) {
        hint += ", время: " + DateFormatInRussian(settings.longTimeFormat);
    }
    return hint;
}

}  // namespace torv::cli
