// Whole-file writes report failures that show only when the buffer is flushed.
#include <gtest/gtest.h>
#include <unistd.h>

#include "TestSupport.h"
#include "os/Files.h"

TEST(FilesWrite, WritesAndReportsAFailingFlush) {
  testing_support::TempDir dir;
  os::WriteFile(dir.file("a.txt"), std::string("x\0y\r\n", 5));
  EXPECT_EQ(os::ReadFile(dir.file("a.txt")), std::string("x\0y\r\n", 5));
  os::WriteFile(dir.file("a.txt"), "z");
  EXPECT_EQ(os::ReadFile(dir.file("a.txt")), "z");
  // /dev/full takes the open and the buffered write, and fails the flush.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_THROW(os::WriteFile("/dev/full", "abc"), std::runtime_error);
  }
  EXPECT_THROW(os::WriteFile(dir.file("missing/a.txt"), "abc"), std::runtime_error);
}
