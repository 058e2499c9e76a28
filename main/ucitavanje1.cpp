#include "ucitavanje1.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

Tucitavanje* ucitavanje = nullptr;

Tucitavanje::Tucitavanje(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint),
      main_(mainWindow) {
  setObjectName("ucitavanje");
  setWindowTitle(QString());
  setFixedSize(320, 62);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* label = new QLabel(QString::fromUtf8("MOLIMO PRIČEKAJTE..."), this);
  label->setObjectName("Label1");
  QFont f("Segoe UI");
  f.setPixelSize(20);
  f.setBold(true);
  label->setFont(f);
  label->setStyleSheet("color: red;");
  label->setFrameStyle(QFrame::Panel | QFrame::Raised);
  label->setLineWidth(2);
  label->setAlignment(Qt::AlignCenter);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(4, 4, 4, 4);
  lay->addWidget(label);
}

void Tucitavanje::Show() {
  if (main_) {
    const QRect r = main_->frameGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  FormShow();
}

void Tucitavanje::Update() {
  repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Tucitavanje::Close() {
  hide();
  FormClose();
}

void Tucitavanje::FormShow() {
  if (!cursorSet_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet_ = true;
  }
}

void Tucitavanje::FormClose() {
  if (cursorSet_) {
    QApplication::restoreOverrideCursor();
    cursorSet_ = false;
  }
}
