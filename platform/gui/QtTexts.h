#pragma once
// Qt's own texts in Serbian Latin: Debian has no Serbian translation of Qt.

namespace ui {

// Installs our Serbian texts of Qt's dialogs, context menus and file lists
// once for the application; later calls do nothing.
void UseSerbianQtTexts();

}  // namespace ui
