#include <gtest/gtest.h>

#include <cstdio>

#include "RunApplication.h"

// Runs on the display of tools/with-display.sh: a window manager is up.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") || qgetenv("QT_QPA_PLATFORM") != "xcb") {
    std::fprintf(stderr, "main_wm_tests runs under tools/with-display.sh (an X display with openbox)\n");
    return 2;
  }
  TApplication app(argc, argv);
  NameApplication();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
