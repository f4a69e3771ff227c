#pragma once

#include "text/form_texts.h"
#include "text/regional_settings.h"

namespace torv::files {

/// The session as it reads under `current` settings: when they differ from
/// the session's own, every date (the end date, the input dates) and number
/// (the threshold, the input values) that converts under the session's
/// settings is rewritten into the current ones, so that a run converts the
/// same values; texts that do not convert stay as they are, so that the run
/// reports them as they were typed. The count needs no rewriting. The result
/// carries the current settings.
FormTexts InCurrentSettings(FormTexts session, const RegionalSettings& current, CivilDate today);

}  // namespace torv::files
