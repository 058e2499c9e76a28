#include "gui/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>

#include "gui/QtTexts.h"

namespace ui {
namespace {

constexpr int kTitleBarExtra = 120;  // the icon, three buttons and margins of a title bar
constexpr QSize kFileDialogSize(800, 480);

// The width a window needs for its whole caption in the window manager's
// title bar (bold, beside the window icon and three buttons).
int TitleBarWidth(const QWidget& window) {
  QFont bold = window.font();
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kTitleBarExtra;
}

// A box with a short text is made as wide as its caption needs, so the
// caption is never cut; the box sizes itself when shown, so through its layout.
void WideEnoughForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  grid->addItem(new QSpacerItem(TitleBarWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// The same for a dialog that keeps the size it is given before it is shown.
void WideEnoughForTitle(QDialog& dialog) {
  const QSize hint = dialog.sizeHint();
  if (hint.width() < TitleBarWidth(dialog)) dialog.resize(TitleBarWidth(dialog), hint.height());
}

// A file dialog without a title of its own takes the one the platform gives
// it on a Serbian desktop.
QString TitleOr(const QString& title, const char* platformTitle) {
  return title.isEmpty() ? QString::fromUtf8(platformTitle) : title;
}

class QtDialogs final : public DialogProvider {
 public:
  Result Message(QWidget* parent, MsgType type, const QString& caption, const QString& text,
                 int buttons) override {
    UseSerbianQtTexts();
    QMessageBox box(parent);
    switch (type) {
      case MsgType::Information: box.setIcon(QMessageBox::Information); break;
      case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
      case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
      case MsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
      case MsgType::Plain: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    box.setText(text);
    WideEnoughForTitle(box);
    QMessageBox::StandardButtons std;
    if (buttons & Ok) std |= QMessageBox::Ok;
    if (buttons & Yes) std |= QMessageBox::Yes;
    if (buttons & No) std |= QMessageBox::No;
    if (buttons & Cancel) std |= QMessageBox::Cancel;
    box.setStandardButtons(std ? std : QMessageBox::Ok);
    if (auto* b = box.button(QMessageBox::Yes)) b->setText("Da");
    if (auto* b = box.button(QMessageBox::No)) b->setText("Ne");
    if (auto* b = box.button(QMessageBox::Cancel)) b->setText("Otkaži");
    switch (box.exec()) {
      case QMessageBox::Ok: return Result::Ok;
      case QMessageBox::Yes: return Result::Yes;
      case QMessageBox::No: return Result::No;
      case QMessageBox::Cancel: return Result::Cancel;
      default: return Result::None;
    }
  }

  std::optional<QString> Input(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& value) override {
    UseSerbianQtTexts();
    QInputDialog dlg(parent);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QString::fromUtf8("Otkaži"));
    WideEnoughForTitle(dlg);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.textValue();
  }

  std::optional<QString> OpenFileName(QWidget* parent, const FileDialogSpec& spec) override {
    UseSerbianQtTexts();
    QFileDialog dlg(parent, TitleOr(spec.title, "Otvori"), spec.directory, spec.filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    InSerbian(dlg, QString::fromUtf8("Otvori"));
    if (!spec.fileName.isEmpty()) dlg.selectFile(spec.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
  }

  std::optional<QString> SaveFileName(QWidget* parent, const FileDialogSpec& spec) override {
    UseSerbianQtTexts();
    QFileDialog dlg(parent, TitleOr(spec.title, "Sačuvaj kao"), spec.directory, spec.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !spec.confirmOverwrite);
    InSerbian(dlg, QString::fromUtf8("Sačuvaj"));
    if (!spec.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(spec.defaultSuffix);
    if (!spec.fileName.isEmpty()) dlg.selectFile(spec.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
  }

  std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                      const QString& start) override {
    UseSerbianQtTexts();
    QFileDialog dlg(parent, TitleOr(title, "Izaberite folder"), start);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    const QString accept = QString::fromUtf8("Izaberi");
    InSerbian(dlg, accept);
    dlg.setLabelText(QFileDialog::FileName, QString::fromUtf8("Folder:"));
    // Qt names the button "Open" while ".." is typed (it then goes up a
    // folder); the choice keeps its own word. Qt's handler runs first.
    if (auto* name = dlg.findChild<QLineEdit*>("fileNameEdit"))
      QObject::connect(name, &QLineEdit::textChanged, &dlg, [&dlg, accept] {
        if (auto* box = dlg.findChild<QDialogButtonBox*>())
          if (auto* b = box->button(QDialogButtonBox::Open)) b->setText(accept);
      });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
  }

 private:
  // Debian has no Serbian translation of Qt's own dialogs: the widget-based
  // file dialog takes our texts, shows sizes and types in Latin script and
  // gives its columns the room their texts need.
  static void InSerbian(QFileDialog& dlg, const QString& accept) {
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setLabelText(QFileDialog::LookIn, QString::fromUtf8("Traži u:"));
    dlg.setLabelText(QFileDialog::FileName, QString::fromUtf8("Naziv fajla:"));
    dlg.setLabelText(QFileDialog::FileType, QString::fromUtf8("Tip fajla:"));
    dlg.setLabelText(QFileDialog::Accept, accept);
    dlg.setLabelText(QFileDialog::Reject, QString::fromUtf8("Otkaži"));
    dlg.setProxyModel(NewLatinFileList(&dlg));
    // Whole names, sizes, types and dates; a list wider than the dialog scrolls.
    if (auto* list = dlg.findChild<QTreeView*>("treeView")) {
      list->header()->setStretchLastSection(false);
      list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    // Room for a backup's name with its columns and for the folder's path.
    dlg.resize(dlg.size().expandedTo(kFileDialogSize));
  }
};

StepAside*& Aside() {
  static StepAside* w = nullptr;
  return w;
}

DialogProvider*& Installed() {
  static DialogProvider* p = nullptr;
  return p;
}

// Puts the window that steps aside out of the way around every dialog.
class AsideDialogs final : public DialogProvider {
 public:
  Result Message(QWidget* parent, MsgType type, const QString& caption, const QString& text,
                 int buttons) override {
    const StepAsideScope aside;
    return Target().Message(parent, type, caption, text, buttons);
  }
  std::optional<QString> Input(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& value) override {
    const StepAsideScope aside;
    return Target().Input(parent, caption, prompt, value);
  }
  std::optional<QString> OpenFileName(QWidget* parent, const FileDialogSpec& spec) override {
    const StepAsideScope aside;
    return Target().OpenFileName(parent, spec);
  }
  std::optional<QString> SaveFileName(QWidget* parent, const FileDialogSpec& spec) override {
    const StepAsideScope aside;
    return Target().SaveFileName(parent, spec);
  }
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                      const QString& start) override {
    const StepAsideScope aside;
    return Target().ChooseFolder(parent, title, start);
  }

 private:
  DialogProvider& Target() { return Installed() ? *Installed() : real_; }
  QtDialogs real_;
};

}  // namespace

DialogProvider& Dialogs() {
  static AsideDialogs dialogs;
  return dialogs;
}

void SetStepAside(StepAside* window) { Aside() = window; }

StepAsideScope::StepAsideScope() : away_(Aside() && Aside()->StepAway()) {}

StepAsideScope::~StepAsideScope() {
  if (away_ && Aside()) Aside()->ComeBack();
}

void SetDialogs(DialogProvider* provider) { Installed() = provider; }

namespace {
std::function<bool(const QUrl&)>& UrlOpener() {
  static std::function<bool(const QUrl&)> fn;
  return fn;
}
}  // namespace

namespace {
std::function<int(QDialog&)>& ModalRunner() {
  static std::function<int(QDialog&)> fn;
  return fn;
}
}  // namespace

int ExecModal(QDialog& dialog) {
  const StepAsideScope aside;
  if (ModalRunner()) return ModalRunner()(dialog);
  return dialog.exec();
}

void SetModalRunner(std::function<int(QDialog&)> runner) { ModalRunner() = std::move(runner); }

bool OpenUrl(const QUrl& url) {
  if (UrlOpener()) return UrlOpener()(url);
  return QDesktopServices::openUrl(url);
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener) { UrlOpener() = std::move(opener); }

}  // namespace ui
