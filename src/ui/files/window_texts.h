#pragma once

#include "files/event_table.h"
#include "files/session_texts.h"

namespace torv {

class TForm2;

// What a session or an imported table becomes in the window, and back: the
// texts of the three fields and of the input table, filled through the
// window's own steps so that the window behaves as if they had been typed.

/// Everything typed into the window, exactly as it stands.
files::SessionTexts WindowTexts(const TForm2& window);

/// Replaces the window's texts by the session's, rewritten into the window's
/// regional settings where they differ; the count is confirmed as the saved
/// window had confirmed it, through the count button's own handler.
void ApplySessionTexts(TForm2& window, const files::SessionTexts& session);

/// Replaces the input table's texts by the imported rows: the count field
/// gets their number and is confirmed through the count button's handler,
/// then each cell gets its text. The other fields keep theirs.
void ApplyImportedEvents(TForm2& window, const files::ImportedEvents& events);

}  // namespace torv
