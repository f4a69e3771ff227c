#include "files/session_settings.h"

#include <cmath>
#include <optional>

#include "calc/base/errors.h"
#include "files/import/event_values.h"
#include "text/text_conversions.h"

namespace torv::files {
namespace {

void RewriteDate(std::string& text, const RegionalSettings& from, const RegionalSettings& to,
                 CivilDate today) {
    const auto value = ReadDateText(text, from, today);
    if (!value) return;
    // Only when the new text reads back to the same value.
    if (auto rewritten = DateTextReadingBack(*value, to, today)) text = std::move(*rewritten);
}

void RewriteNumber(std::string& text, const RegionalSettings& from, const RegionalSettings& to) {
    long double value = 0;
    try {
        value = ParseNumberText(text, from);
    } catch (const ConvertError&) {
        return;
    }
    // The run stores the value as a double; one beyond the double range
    // keeps its text, for the run to report.
    const auto stored = static_cast<double>(value);
    if (std::isfinite(stored)) text = ShortestNumberText(stored, to);
}

}  // namespace

FormTexts InCurrentSettings(FormTexts session, const RegionalSettings& current, CivilDate today) {
    if (session.settings != current) {
        const RegionalSettings from = session.settings;
        RewriteDate(session.endDate, from, current, today);
        RewriteNumber(session.threshold, from, current);
        for (FormRow& row : session.rows) {
            RewriteDate(row.date, from, current, today);
            RewriteNumber(row.value, from, current);
        }
    }
    session.settings = current;
    return session;
}

}  // namespace torv::files
