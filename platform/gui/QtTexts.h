#pragma once
// Qt's own texts in Serbian Latin: Debian has no Serbian translation of Qt,
// and the system gives file types and sizes in Cyrillic under the Latin locale.
class QAbstractProxyModel;
class QObject;

namespace ui {

// Installs our Serbian texts of Qt's dialogs, context menus and file lists
// once for the application; later calls do nothing.
void UseSerbianQtTexts();

// A model over a file dialog's file list (QFileDialog::setProxyModel) that
// shows sizes and file types in Serbian Latin: a type the system names only
// in English becomes "<EXT> fajl".
QAbstractProxyModel* NewLatinFileList(QObject* parent);

}  // namespace ui
