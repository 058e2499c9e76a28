#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>

#include "RunApplication.h"

// Runs on the display of tools/with-display.sh: a window manager is up.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") || qgetenv("QT_QPA_PLATFORM") != "xcb") {
    std::fprintf(stderr, "main_wm_tests runs under tools/with-display.sh (an X display with openbox)\n");
    return 2;
  }
  // Qt's file dialogs keep their columns and history in the user's settings:
  // a run of its own starts from none, whatever earlier runs left there.
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  TApplication app(argc, argv);
  NameApplication();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
