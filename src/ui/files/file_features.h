#pragma once

class QString;

namespace torv {

class TForm2;

/// Gives the window its files: open, save, export, drops and the autosave.
void AttachFileFeatures(TForm2& window);

/// Opens a file in a window that has its file features, as Открыть… does:
/// for `torv FILE` once the window shows its start state.
bool OpenFileInWindow(TForm2& window, const QString& path);

}  // namespace torv
