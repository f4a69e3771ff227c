#pragma once

#include "qt/local_path.h"
#include "text/form_texts.h"

namespace torv {

class TForm2;

// What every file the window opens or writes goes through (and LocalPath,
// from qt/local_path.h).

/// Whether the window may open, save or restore a file now: not while a run
/// goes on, when the user is asked to wait for it.
bool ReadyForFiles(const TForm2& window);

/// Puts an opened session's texts into the window, rewritten into the
/// window's regional settings where they differ.
void ShowOpenedSession(TForm2& window, const FormTexts& session);

}  // namespace torv
