#pragma once

class QString;

namespace torv {

class TForm2;

/// Gives the window its files: open, save, export, drops and the autosave.
void AttachFileFeatures(TForm2& window);

/// Opens a file in a window that has its file features, as Открыть… does.
bool OpenFileInWindow(TForm2& window, const QString& path);

/// The same once the window is on the screen in its start state, for
/// `torv FILE`; returns at once.
void OpenFileOnceShown(TForm2& window, const QString& path);

}  // namespace torv
