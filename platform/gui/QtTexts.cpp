/*
 * Gives Qt's own widgets Serbian Latin texts and Latin file lists. A QTranslator installed once on
 * the application answers each text Qt asks for from the fixed context/source table, and an
 * identity proxy over QFileSystemModel rewrites the display text of the size and type columns for
 * files. The dialog code calls UseSerbianQtTexts before each dialog and sets NewLatinFileList as a
 * file dialog's proxy model.
 */
#include "gui/QtTexts.h"

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <cstring>

#include "os/LatinScript.h"
#include "os/SerbianPlural.h"

namespace ui {
namespace {

// One table entry: Qt's translation context, the English text exactly as Qt passes it (with '&'
// marks and trailing spaces), and the text shown instead. Matching is byte for byte, so a source
// that differs by one character is never used.
struct Text {
  const char* context;
  const char* source;
  const char* serbian;
};

// Every text of Qt's that the program's windows can show: the file, folder
// and input dialogs, buttons, tool tips, the context menus of edits, spin
// boxes, scroll bars, file lists and selectable labels. Key names (QShortcut)
// stay as Serbian desktops show them, "Ctrl+C".
const Text kTexts[] = {
    {"QFileSystemModel", "Name", "Naziv"},
    {"QFileSystemModel", "Size", "Veličina"},
    {"QFileSystemModel", "Type", "Tip"},
    {"QFileSystemModel", "Date Modified", "Izmenjeno"},
    {"QFileSystemModel", "My Computer", "Računar"},
    {"QFileSystemModel", "Computer", "Računar"},
    {"QFileSystemModel", "Invalid filename", "Neispravan naziv fajla"},
    {"QFileSystemModel",
     "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation "
     "marks.",
     "<b>Naziv \"%1\" ne može da se koristi.</b><p>Pokušajte sa drugim nazivom, kraćim ili bez znakova "
     "interpunkcije."},
    {"QAbstractFileIconProvider", "Folder", "Folder"},
    {"QAbstractFileIconProvider", "File", "Fajl"},
    {"QAbstractFileIconProvider", "%1 File", "%1 fajl"},
    {"QAbstractFileIconProvider", "Drive", "Disk"},
    {"QAbstractFileIconProvider", "Unknown", "Nepoznato"},
    {"QFileDialog", "Open", "Otvori"},
    {"QFileDialog", "Save As", "Sačuvaj kao"},
    {"QFileDialog", "Find Directory", "Izaberite folder"},
    {"QFileDialog", "Look in:", "Traži u:"},
    {"QFileDialog", "File &name:", "&Naziv fajla:"},
    {"QFileDialog", "Directory:", "Folder:"},
    {"QFileDialog", "Files of type:", "Tip fajla:"},
    {"QFileDialog", "Directories", "Folderi"},
    {"QFileDialog", "Files", "Fajlovi"},
    {"QFileDialog", "&Open", "&Otvori"},
    {"QFileDialog", "&Save", "&Sačuvaj"},
    {"QFileDialog", "&Choose", "&Izaberi"},
    {"QFileDialog", "Back", "Nazad"},
    {"QFileDialog", "Go back", "Nazad"},
    {"QFileDialog", "Forward", "Napred"},
    {"QFileDialog", "Go forward", "Napred"},
    {"QFileDialog", "Parent Directory", "Folder iznad"},
    {"QFileDialog", "Go to the parent directory", "U folder iznad"},
    {"QFileDialog", "Create New Folder", "Novi folder"},
    {"QFileDialog", "Create a New Folder", "Napravi novi folder"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Change to list view mode", "Prikaz u listi"},
    {"QFileDialog", "Detail View", "Detalji"},
    {"QFileDialog", "Change to detail view mode", "Prikaz sa detaljima"},
    {"QFileDialog", "Sidebar", "Mesta"},
    {"QFileDialog", "List of places and bookmarks", "Spisak mesta i obeleživača"},
    {"QFileDialog", "Recent Places", "Nedavna mesta"},
    {"QFileDialog", "Remove", "Ukloni"},
    {"QFileDialog", "Show ", "Prikaži kolonu "},  // followed by a column's name
    {"QFileDialog", "New Folder", "Novi folder"},
    {"QFileDialog", "&New Folder", "&Novi folder"},
    {"QFileDialog", "&Rename", "&Preimenuj"},
    {"QFileDialog", "&Delete", "&Obriši"},
    {"QFileDialog", "Delete", "Brisanje"},
    {"QFileDialog", "Show &hidden files", "Prikaži &skrivene fajlove"},
    {"QFileDialog", "All Files (*)", "Svi fajlovi (*)"},
    {"QFileDialog", "All files (*)", "Svi fajlovi (*)"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 već postoji.\nDa li želite da ga zamenite?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nFajl nije pronađen.\nProverite da li je naziv fajla ispravan."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nFolder nije pronađen.\nProverite da li je naziv foldera ispravan."},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Sigurno želite da obrišete '%1'?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "'%1' je zaštićen od upisa.\nDa li ipak želite da ga obrišete?"},
    {"QFileDialog", "Could not delete directory.", "Folder nije moguće obrisati."},
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Cancel", "Otkaži"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "&No", "&Ne"},
    {"QPlatformTheme", "Open", "Otvori"},
    {"QPlatformTheme", "Save", "Sačuvaj"},
    {"QPlatformTheme", "Close", "Zatvori"},
    {"QLineEdit", "&Undo", "&Opozovi"},
    {"QLineEdit", "&Redo", "&Ponovi"},
    {"QLineEdit", "Cu&t", "&Iseci"},
    {"QLineEdit", "&Copy", "&Kopiraj"},
    {"QLineEdit", "&Paste", "&Nalepi"},
    {"QLineEdit", "Delete", "O&briši"},
    {"QLineEdit", "Select All", "Izaberi &sve"},
    {"QAbstractSpinBox", "&Select All", "Izaberi &sve"},
    {"QAbstractSpinBox", "&Step up", "Po&većaj"},
    {"QAbstractSpinBox", "Step &down", "S&manji"},
    {"QWidgetTextControl", "&Undo", "&Opozovi"},
    {"QWidgetTextControl", "&Redo", "&Ponovi"},
    {"QWidgetTextControl", "Cu&t", "&Iseci"},
    {"QWidgetTextControl", "&Copy", "&Kopiraj"},
    {"QWidgetTextControl", "Copy &Link Location", "Kopiraj &adresu veze"},
    {"QWidgetTextControl", "&Paste", "&Nalepi"},
    {"QWidgetTextControl", "Delete", "O&briši"},
    {"QWidgetTextControl", "Select All", "Izaberi &sve"},
    {"QScrollBar", "Scroll here", "Pomeri ovde"},
    {"QScrollBar", "Left edge", "Levi kraj"},
    {"QScrollBar", "Right edge", "Desni kraj"},
    {"QScrollBar", "Top", "Vrh"},
    {"QScrollBar", "Bottom", "Dno"},
    {"QScrollBar", "Page left", "Strana levo"},
    {"QScrollBar", "Page right", "Strana desno"},
    {"QScrollBar", "Page up", "Strana gore"},
    {"QScrollBar", "Page down", "Strana dole"},
    {"QScrollBar", "Scroll left", "Pomeri levo"},
    {"QScrollBar", "Scroll right", "Pomeri desno"},
    {"QScrollBar", "Scroll up", "Pomeri gore"},
    {"QScrollBar", "Scroll down", "Pomeri dole"},
};

class SerbianQtTexts final : public QTranslator {
 public:
  using QTranslator::QTranslator;
  // QTranslator reports itself empty when no translation file was loaded; this one loads none but
  // holds texts, so it reports false.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    // With no context or source no entry can match, so Qt keeps its own text.
    if (!context || !source) return {};
    // Linear search with the first match winning. Disambiguation and plural count are ignored, so
    // every variant of a source gets the same Serbian text. An empty result leaves Qt with its
    // English source.
    for (const Text& t : kTexts)
      if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, source) == 0)
        return QString::fromUtf8(t.serbian);
    return {};
  }
};

// The columns of QFileSystemModel.
constexpr int kSizeColumn = 1;
// Column 1 is the size and column 2 the type; names (0) and dates (3) pass through untouched.
constexpr int kTypeColumn = 2;

// A file's size: "1 bajt", "2 bajta", "5 bajtova", from 1 KiB on "48,83 KiB".
QString FileSizeText(qint64 bytes) {
  // Built once; Serbian in Latin script gives a decimal comma and Latin unit names. For example,
  // 50000 bytes is 50000 / 1024 = 48,83 KiB.
  static const QLocale latin(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia);
  // The locale names bytes in one form for every count ("2 bajtovi").
  if (bytes >= 0 && bytes < 1024)
    return latin.toString(bytes) + QLatin1Char(' ') +
           QString::fromUtf8(os::SerbianPlural(bytes, "bajt", "bajta", "bajtova"));
  // Sizes from 1024 bytes up, and negative sizes, take the locale's own formatting in binary
  // units.
  return latin.formattedDataSize(bytes);
}

// An identity proxy keeps the rows and indexes of QFileSystemModel as they are, so the dialog's
// selection and navigation work unchanged. Only display text changes.
class LatinFileList final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const QVariant shown = QIdentityProxyModel::data(index, role);
    // Other roles (icons, sort data, tool tips) and the name and date columns come straight from
    // the source model.
    if (role != Qt::DisplayRole || (index.column() != kSizeColumn && index.column() != kTypeColumn)) return shown;
    // Over any model other than QFileSystemModel the text is left as the source gives it.
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    const QModelIndex source = mapToSource(index);
    // Folders and drives: no size, and Qt's own type text, which is ours.
    if (!files || files->isDir(source)) return shown;
    // The size is recomputed from the byte count, so the locale's single plural form is never
    // shown for small files.
    if (index.column() == kSizeColumn) return FileSizeText(files->size(source));
    const std::string type = shown.toString().toStdString();
    // A type text in Cyrillic script, the system's Serbian name, is shown transliterated to Latin.
    if (os::HasCyrillic(type)) return QString::fromStdString(os::LatinScript(type));
    // The system has no Serbian name for this type, only the English one.
    const QString suffix = files->fileInfo(source).suffix();
    // Any other type text is replaced by the suffix: "izvestaj.xls" shows "XLS fajl", and a file
    // without a suffix shows "Fajl".
    return suffix.isEmpty() ? QStringLiteral("Fajl") : suffix.toUpper() + QStringLiteral(" fajl");
  }
};

}  // namespace

// Cheap to call before every dialog. It installs one translator and does nothing while that
// translator lives. Without an application it returns and installs on a later call.
void UseSerbianQtTexts() {
  static QPointer<QTranslator> texts;
  if (texts || !qApp) return;
  // Parented to the application, which deletes it; the QPointer then turns null, so a later
  // application gets its own translator.
  texts = new SerbianQtTexts(qApp);
  QCoreApplication::installTranslator(texts);
}

// The caller passes the owner; the file dialog passes itself, so the proxy is deleted with it.
QAbstractProxyModel* NewLatinFileList(QObject* parent) { return new LatinFileList(parent); }

}  // namespace ui
