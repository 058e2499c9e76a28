#pragma once
// A dialog provider for benchmarks of the main window: messages go to
// stderr and every box is answered with OK, every file dialog cancelled.
#include <cstdio>

#include "gui/Dialogs.h"

class SilentDialogs : public ui::DialogProvider {
 public:
  ui::Result Message(QWidget*, ui::MsgType, const QString&, const QString& text, int) override {
    fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    return ui::Result::Ok;
  }
  std::optional<QString> Input(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  std::optional<QString> OpenFileName(QWidget*, const ui::FileDialogSpec&) override { return {}; }
  std::optional<QString> SaveFileName(QWidget*, const ui::FileDialogSpec&) override { return {}; }
  std::optional<QString> ChooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
};
