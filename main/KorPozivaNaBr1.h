#pragma once
// Model and reference number of the selected orders, one side at a time; the
// caller sets the caption.
#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class TJLabeledIntegerEdit;

class TKorPozivaNaBr : public QDialog {
  Q_OBJECT
 public:
  explicit TKorPozivaNaBr(QWidget* parent = nullptr);

  void FormCreate() {}
  void FormShow();
  bool mod_2KeyDown(QWidget* sender, int key);
  // Closes with OK when the reference holds any character.
  void BitBtn1Click();

  TJLabeledIntegerEdit* mod_2 = nullptr;
  QLabel* poz_2Label = nullptr;
  QLineEdit* poz_2 = nullptr;
  QPushButton* BitBtn1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
