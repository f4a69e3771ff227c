#pragma once

namespace torv {

/// Loads the Russian translations of Qt's own texts (the standard context
/// menus of fields and of the cell editor, dialog buttons, file and message
/// dialogs) from Qt's translations folder, whatever the user's locale: the
/// program's own texts are Russian, and Qt's must not be the only English
/// ones. Call after the application object exists. Returns false, leaving
/// Qt's texts in English, when the translations are not installed.
bool InstallQtTranslations();

}  // namespace torv
