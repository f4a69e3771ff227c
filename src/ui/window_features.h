#pragma once

namespace torv {

class TForm2;

/// Adds to a new main window the features it offers beyond its 13 controls
/// (context-menu items, shortcuts, windows of their own), each through
/// TForm2::addTableAction and the window's signals.
void AttachWindowFeatures(TForm2& window);

}  // namespace torv
