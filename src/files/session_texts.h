#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/text/regional_settings.h"

namespace torv::files {

/// One input row of a session: its number in the input table and its two
/// cells' texts.
struct SessionRow {
    int32_t row = 1;
    std::string date;
    std::string value;
    bool operator==(const SessionRow&) const = default;
};

/// Everything typed into a window, exactly as it stands, and the regional
/// settings it was typed in: what a session file keeps.
struct SessionTexts {
    RegionalSettings settings;
    /// The count field, the end-date field and the threshold field.
    std::string count;
    std::string endDate;
    std::string threshold;
    /// The count the input table was last confirmed with, which is what a
    /// run reads; none when it never was.
    std::optional<int32_t> confirmedCount;
    /// The input rows that hold a text, in increasing row order (rows from
    /// 1; the header row is the window's own).
    std::vector<SessionRow> rows;
    bool operator==(const SessionTexts&) const = default;
};

}  // namespace torv::files
