#pragma once

#include <string>

#include "calc/run/run_record.h"
#include "files/run_facts.h"
#include "text/regional_settings.h"

namespace torv::files {

/// A calendar of the run's events (RFC 5545, written with libical): every
/// event an all-day entry on its date, its total in the summary («Прогноз:
/// 12,97») and the run's parameters in the description. An entry's
/// identifier is made from the history's rows and the event's date, so a
/// forecast of the same history exported again, with another threshold or
/// end date, updates the entries a calendar holds instead of doubling them.
std::string ResultsIcs(const RunRecord& record, const RegionalSettings& settings,
                       const RunFacts& facts);

}  // namespace torv::files
