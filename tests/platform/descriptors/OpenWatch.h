#pragma once
// Watches every descriptor the process opens through the C library, from our
// code and from the libraries it calls (SQLite, the zip reader, the C++
// streams, Qt): the test executable's own definitions of the opening calls
// come first, note what each call returned and hand on to the C library.
#include <string>
#include <vector>

namespace testing_support {

// One at a time, for the calls made while it lives.
class OpenWatch {
 public:
  OpenWatch();
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // How many descriptors were opened.
  int Opened() const;
  // Each one a child process would inherit: the call and the file it named.
  std::vector<std::string> Inheritable() const;
};

}  // namespace testing_support
