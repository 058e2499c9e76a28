#pragma once
// A dialog provider for tests: records every box and answers from a script.
#include <QApplication>
#include <deque>
#include <string>
#include <vector>

#include "gui/Dialogs.h"

struct ShownMessage {
  ui::MsgType type;
  std::string caption;
  std::string text;
  int buttons;
  bool busyPointer;  // the busy pointer was up while the box showed
};

class ScriptedDialogs : public ui::DialogProvider {
 public:
  ScriptedDialogs() { ui::SetDialogs(this); }
  ~ScriptedDialogs() override { ui::SetDialogs(nullptr); }

  std::vector<ShownMessage> messages;
  std::deque<ui::Result> answers;  // for questions; Ok when empty
  std::deque<std::optional<QString>> inputs, files;
  std::vector<ui::FileDialogSpec> fileDialogs;  // folder choices: title and start folder

  ui::Result Message(QWidget*, ui::MsgType type, const QString& caption, const QString& text,
                     int buttons) override {
    messages.push_back({type, caption.toStdString(), text.toStdString(), buttons,
                        QApplication::overrideCursor() != nullptr});
    if (answers.empty()) return (buttons & ui::Ok) ? ui::Result::Ok : ui::Result::No;
    const ui::Result r = answers.front();
    answers.pop_front();
    return r;
  }
  std::optional<QString> Input(QWidget*, const QString&, const QString&, const QString&) override {
    return Pop(inputs);
  }
  std::optional<QString> OpenFileName(QWidget*, const ui::FileDialogSpec& spec) override {
    fileDialogs.push_back(spec);
    return Pop(files);
  }
  std::optional<QString> SaveFileName(QWidget*, const ui::FileDialogSpec& spec) override {
    fileDialogs.push_back(spec);
    return Pop(files);
  }
  std::optional<QString> ChooseFolder(QWidget*, const QString& title, const QString& start) override {
    ui::FileDialogSpec spec;
    spec.title = title;
    spec.directory = start;
    fileDialogs.push_back(spec);
    return Pop(files);
  }

 private:
  static std::optional<QString> Pop(std::deque<std::optional<QString>>& q) {
    if (q.empty()) return std::nullopt;
    // The text is taken out of the optional: copying the optional itself
    // draws a false "may be used uninitialized" from GCC 12 at -O3.
    const bool has = q.front().has_value();
    QString text = has ? *q.front() : QString();
    q.pop_front();
    if (!has) return std::nullopt;
    return text;
  }
};
