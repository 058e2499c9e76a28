#include "gui/Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QUrl>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

class QtDialogs final : public DialogProvider {
 public:
  Result Message(QWidget* parent, MsgType type, const QString& caption, const QString& text,
                 int buttons) override {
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
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok) return std::nullopt;
    return text;
  }

  std::optional<QString> OpenFileName(QWidget* parent, const FileDialogSpec& spec) override {
    QFileDialog dlg(parent, spec.title, spec.directory, spec.filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (!spec.fileName.isEmpty()) dlg.selectFile(spec.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
  }

  std::optional<QString> SaveFileName(QWidget* parent, const FileDialogSpec& spec) override {
    QFileDialog dlg(parent, spec.title, spec.directory, spec.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !spec.confirmOverwrite);
    if (!spec.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(spec.defaultSuffix);
    if (!spec.fileName.isEmpty()) dlg.selectFile(spec.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().first();
  }

  std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                      const QString& start) override {
    const QString dir = QFileDialog::getExistingDirectory(parent, title, start);
    if (dir.isEmpty()) return std::nullopt;
    return dir;
  }
};

DialogProvider*& Installed() {
  static DialogProvider* p = nullptr;
  return p;
}

}  // namespace

DialogProvider& Dialogs() {
  static QtDialogs real;
  return Installed() ? *Installed() : real;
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
