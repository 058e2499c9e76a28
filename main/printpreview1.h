#pragma once
// The print preview "Pregled štampe": shows the prepared pages of a report
// with zoom, and gives the page list and copies for its print button.
#include <QDialog>
#include <QScrollArea>

#include "report/Report.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QFrame;

// The preview control: the prepared pages one below the other at a zoom; only
// the pages in view are drawn.
class TReportPreview : public QScrollArea {
  Q_OBJECT
 public:
  explicit TReportPreview(QWidget* parent = nullptr);
  void SetReport(const report::TReport* report);
  const report::TReport* Report() const;
  void SetZoom(int percent);
  int Zoom() const { return zoom_; }
  // Number of pages drawn by the last paint (tests look at it).
  int PagesPainted() const;

 signals:
  void Resized();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  class Canvas;
  Canvas* canvas_;
  int zoom_ = 100;
};

// The warning for a page list that names no page of a report of `pageCount`
// prepared pages.
QString PageListRefusalText(int pageCount);

class TPrintPreview : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintPreview(QWidget* parent = nullptr);

  void FormShow();
  void frPreview1Resize();
  void TrackBar1Change();
  // Closes with OK, unless the page list names no prepared page: then a
  // warning, and the dialog stays open to correct it.
  void bipClick();

  QFrame* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* PageNumber = nullptr;
  QLabel* Label2 = nullptr;
  QSpinBox* Copies = nullptr;
  QLabel* Label3 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* bip = nullptr;
  TReportPreview* frPreview1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};
