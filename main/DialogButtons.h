#pragma once
// A picture button of an editor: never the default button, so Enter in a
// field does not press it; Enter on the focused button does.
#include <QPushButton>
#include <QStyle>

#include "EnterMovesOn.h"

inline QPushButton* PictureButton(QWidget* dialog, const char* name, const QString& text,
                                  QStyle::StandardPixmap icon) {
  auto* b = new QPushButton(dialog->style()->standardIcon(icon), text, dialog);
  b->setObjectName(name);
  b->setAutoDefault(false);
  EnterPressesButton(b);
  return b;
}
