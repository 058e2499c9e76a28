#pragma once
// Signals turned into bytes on a pipe, so that an event loop can handle them
// as ordinary input: the handler itself only writes the signal's number.
//
// One pipe at a time holds the signals; the previous handlers come back when
// it ends.
#include <initializer_list>
#include <signal.h>
#include <vector>

namespace os {

class SignalPipe {
 public:
  // Installs the handlers, except over a signal that is ignored. Without a
  // pipe (the system refused one) it installs nothing and ReadFd() is -1.
  // Throws std::logic_error while another SignalPipe lives.
  explicit SignalPipe(std::initializer_list<int> caught);
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // Readable while a signal is pending; -1 without a pipe.
  int ReadFd() const { return fds_[0]; }
  // The next pending signal, 0 when none is.
  int Take();

 private:
  int fds_[2] = {-1, -1};
  struct Previous {
    int signal;
    struct sigaction action;
  };
  std::vector<Previous> previous_;
};

}  // namespace os
