/*
 * Runs every Google Test case inside one application object on Qt's offscreen platform.
 */
#include <gtest/gtest.h>

#include "RunApplication.h"

int main(int argc, char** argv) {
  // Set before the application object exists, because Qt picks its platform when that object is
  // built.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  QApplication::setApplicationName("DUVADIZ UDU");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
