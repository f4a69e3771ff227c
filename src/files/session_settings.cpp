#include "files/session_settings.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "calc/run/errors.h"
#include "calc/text/text_conversions.h"

namespace torv::files {
namespace {

std::optional<double> DateIn(const std::string& text, const RegionalSettings& settings,
                             CivilDate today) {
    try {
        return ParseDateText(text, settings, today);
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

void RewriteDate(std::string& text, const RegionalSettings& from, const RegionalSettings& to,
                 CivilDate today) {
    const auto value = DateIn(text, from, today);
    if (!value) return;
    std::string rewritten = DateTimeToText(*value, to);
    // Only when the new text reads back to the same value (a two-digit year
    // may not, for instance).
    const auto back = DateIn(rewritten, to, today);
    if (back && std::bit_cast<uint64_t>(*back) == std::bit_cast<uint64_t>(*value)) {
        text = std::move(rewritten);
    }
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

SessionTexts InCurrentSettings(SessionTexts session, const RegionalSettings& current,
                               CivilDate today) {
    if (session.settings != current) {
        const RegionalSettings from = session.settings;
        RewriteDate(session.endDate, from, current, today);
        RewriteNumber(session.threshold, from, current);
        for (SessionRow& row : session.rows) {
            RewriteDate(row.date, from, current, today);
            RewriteNumber(row.value, from, current);
        }
    }
    session.settings = current;
    return session;
}

}  // namespace torv::files
