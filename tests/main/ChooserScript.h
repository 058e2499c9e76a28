#pragma once
// Answers the choosers that a dialog under test opens, and records them.
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <functional>
#include <string>
#include <vector>

#include "FindObj1.h"
#include "gui/Dialogs.h"

struct ChooserScript {
  std::vector<std::string> captions;
  std::vector<QStringList> items;  // what each chooser offered
  std::function<int(TFindObj&)> answer = [](TFindObj&) { return int(QDialog::Rejected); };

  ChooserScript() {
    ui::SetModalRunner([this](QDialog& d) {
      auto* f = qobject_cast<TFindObj*>(&d);
      if (!f) return int(QDialog::Rejected);
      captions.push_back(f->windowTitle().toStdString());
      QStringList shown;
      for (int r = 0; r < f->ItemCount(); ++r) shown << f->Lista->model()->index(r, 0).data().toString();
      items.push_back(shown);
      return answer(*f);
    });
  }
  ~ChooserScript() { ui::SetModalRunner({}); }

  // Confirms the first item that contains the text.
  void Pick(const QString& text) {
    answer = [text](TFindObj& f) {
      f.FilterText->setText(text);
      f.Lista->setCurrentIndex(f.Lista->model()->index(0, 0));
      f.BitBtn1Click();
      return f.result();
    };
  }
  void Cancel() {
    answer = [](TFindObj&) { return int(QDialog::Rejected); };
  }
};
