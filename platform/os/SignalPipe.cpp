#include "os/SignalPipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace os {
namespace {

std::atomic<int> gWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads it");

extern "C" void OnSignal(int signal) {
  const int saved = errno;
  const int fd = gWriteFd.load();
  if (fd >= 0) {
    const unsigned char b = static_cast<unsigned char>(signal);
    // A full pipe already holds a pending signal: losing this byte loses nothing.
    [[maybe_unused]] const ssize_t n = write(fd, &b, 1);
  }
  errno = saved;
}

}  // namespace

SignalPipe::SignalPipe(std::initializer_list<int> caught) {
  if (gWriteFd.load() >= 0) throw std::logic_error("signals are already taken by another pipe");
  if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) {
    fds_[0] = fds_[1] = -1;
    return;
  }
  gWriteFd.store(fds_[1]);
  for (int s : caught) {
    // A signal the program was started with ignored (nohup) stays ignored:
    // whoever started it asked for that.
    struct sigaction inherited {};
    if (sigaction(s, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // Interrupted calls resume: the loop learns of the signal from the pipe.
    sa.sa_flags = SA_RESTART;
    Previous p{s, {}};
    if (sigaction(s, &sa, &p.action) == 0) previous_.push_back(p);
  }
}

SignalPipe::~SignalPipe() {
  for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) sigaction(it->signal, &it->action, nullptr);
  if (fds_[0] < 0) return;
  gWriteFd.store(-1);
  close(fds_[0]);
  close(fds_[1]);
}

int SignalPipe::Take() {
  if (fds_[0] < 0) return 0;
  unsigned char b = 0;
  ssize_t n;
  do {
    n = read(fds_[0], &b, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1 ? b : 0;
}

}  // namespace os
