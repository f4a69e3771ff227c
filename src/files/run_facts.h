#pragma once

#include <string>

#include "calc/run/run_record.h"
#include "text/regional_settings.h"

namespace torv::files {

/// What a report, a calendar or a workbook says of a run besides its
/// record: where its rows came from and which program made it.
struct RunFacts {
    /// The file the rows were opened from (a session or a table), or empty
    /// when they were typed.
    std::string source;
    std::string version;
};

/// The run's parameters as lines of «name: value» texts in the user's
/// settings: the rows and their dates, the end date, the threshold, the
/// source, when the run was made and by which version.
struct RunParameter {
    std::string name;
    std::string value;
};
std::vector<RunParameter> RunParameters(const RunRecord& record, const RegionalSettings& settings,
                                        const RunFacts& facts);

/// How to read the result table's third column, in one sentence.
inline constexpr const char* kLastLevelExplanation =
    "Третий столбец — вклад последнего, 20-го уровня разложения: чем ближе он к 0, тем лучше "
    "событие прошло проверку.";

}  // namespace torv::files
