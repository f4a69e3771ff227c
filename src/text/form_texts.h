#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/regional_settings.h"

namespace torv {

/// One input row of the form: its number in the input table and its two
/// cells' texts.
struct FormRow {
    int32_t row = 1;
    std::string date;
    std::string value;
    bool operator==(const FormRow&) const = default;
};

/// One input row's two texts, as the input table's cells hold them.
struct RowTexts {
    std::string date;
    std::string value;
};

/// Everything typed into a window, exactly as it stands, and the regional
/// settings it was typed in: what a session file keeps.
struct FormTexts {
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
    std::vector<FormRow> rows;
    bool operator==(const FormTexts&) const = default;
};

}  // namespace torv
