/*
 * Stands in for the C library's descriptor-opening calls: each definition here looks up the next
 * one (the C library's) with dlsym(RTLD_NEXT), makes the call and hands the result to Note. While
 * watching is on, Note counts every descriptor returned and, under the mutex, records the call and
 * the path of each one lacking FD_CLOEXEC. An OpenWatch's constructor clears the shared count and
 * list before turning watching on, and its destructor turns it off, so the state is global and
 * only one watch should live at a time.
 */
#include "OpenWatch.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace testing_support {
namespace {

// Atomic, so Note can return early without taking the mutex whenever no watch lives; gOpened and
// gInheritable are only touched under gMutex.
std::atomic<bool> gWatching{false};
std::mutex gMutex;
int gOpened = 0;
std::vector<std::string> gInheritable;

// A negative fd is a failed call and is not counted. If fcntl fails the descriptor is counted but
// not listed. Example: open returning 5 without O_CLOEXEC counts 1 and lists "open /path/x".
void Note(int fd, const char* call, const char* name) {
  if (fd < 0 || !gWatching.load()) return;
  const int flags = fcntl(fd, F_GETFD);
  const std::lock_guard<std::mutex> lock(gMutex);
  ++gOpened;
  if (flags >= 0 && !(flags & FD_CLOEXEC)) gInheritable.push_back(std::string(call) + " " + (name ? name : ""));
}

// RTLD_NEXT finds the next definition after this object's, so the wrappers below reach the C
// library rather than themselves; each caches the pointer in a function-local static, looked up
// once.
template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The variadic mode is only passed when O_CREAT or O_TMPFILE is set. O_TMPFILE includes the
// O_DIRECTORY bit, so the whole mask must match. It is read as int because mode_t is promoted
// through the ellipsis; otherwise 0 is handed on and the call ignores it.
mode_t ModeOf(int flags, va_list ap) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

}  // namespace

// Reset happens under the lock before watching turns on, so nothing from an earlier watch is mixed
// into this one.
OpenWatch::OpenWatch() {
  const std::lock_guard<std::mutex> lock(gMutex);
  gOpened = 0;
  gInheritable.clear();
  gWatching.store(true);
}
// The count and list stay as they were until the next watch is constructed.
OpenWatch::~OpenWatch() { gWatching.store(false); }

int OpenWatch::Opened() const {
  const std::lock_guard<std::mutex> lock(gMutex);
  return gOpened;
}
std::vector<std::string> OpenWatch::Inheritable() const {
  const std::lock_guard<std::mutex> lock(gMutex);
  return gInheritable;
}

}  // namespace testing_support

using testing_support::Note;
using testing_support::Real;

// The C library's names, each handed on to the next definition (the C
// library's own) and noted.
#define DUVADIZ_OPEN(name)                                                   \
  extern "C" int name(const char* path, int flags, ...) {                    \
    va_list ap;                                                              \
    va_start(ap, flags);                                                     \
    const mode_t mode = testing_support::ModeOf(flags, ap);                  \
    va_end(ap);                                                              \
    static const auto real = Real<int (*)(const char*, int, ...)>(#name);    \
    const int fd = real(path, flags, mode);                                  \
    Note(fd, #name, path);                                                   \
    return fd;                                                               \
  }
// Same as the open form, with the directory descriptor passed through first.
#define DUVADIZ_OPENAT(name)                                                    \
  extern "C" int name(int dir, const char* path, int flags, ...) {              \
    va_list ap;                                                                 \
    va_start(ap, flags);                                                        \
    const mode_t mode = testing_support::ModeOf(flags, ap);                     \
    va_end(ap);                                                                 \
    static const auto real = Real<int (*)(int, const char*, int, ...)>(#name);  \
    const int fd = real(dir, path, flags, mode);                                \
    Note(fd, #name, path);                                                      \
    return fd;                                                                  \
  }
DUVADIZ_OPEN(open)
DUVADIZ_OPEN(open64)
DUVADIZ_OPENAT(openat)
DUVADIZ_OPENAT(openat64)

// The checked forms that _FORTIFY_SOURCE builds call.
extern "C" int __open_2(const char* path, int flags) {
  static const auto real = Real<int (*)(const char*, int)>("__open_2");
  const int fd = real(path, flags);
  Note(fd, "__open_2", path);
  return fd;
}
extern "C" int __open64_2(const char* path, int flags) {
  static const auto real = Real<int (*)(const char*, int)>("__open64_2");
  const int fd = real(path, flags);
  Note(fd, "__open64_2", path);
  return fd;
}

extern "C" int creat(const char* path, mode_t mode) {
  static const auto real = Real<int (*)(const char*, mode_t)>("creat");
  const int fd = real(path, mode);
  Note(fd, "creat", path);
  return fd;
}
extern "C" int creat64(const char* path, mode_t mode) {
  static const auto real = Real<int (*)(const char*, mode_t)>("creat64");
  const int fd = real(path, mode);
  Note(fd, "creat64", path);
  return fd;
}

extern "C" FILE* fopen(const char* path, const char* mode) {
  static const auto real = Real<FILE* (*)(const char*, const char*)>("fopen");
  FILE* f = real(path, mode);
  // The descriptor under the FILE is the one a child would inherit, so fileno is what gets
  // checked; a null FILE notes nothing.
  if (f) Note(fileno(f), "fopen", path);
  return f;
}
extern "C" FILE* fopen64(const char* path, const char* mode) {
  static const auto real = Real<FILE* (*)(const char*, const char*)>("fopen64");
  FILE* f = real(path, mode);
  if (f) Note(fileno(f), "fopen64", path);
  return f;
}
extern "C" FILE* tmpfile() {
  static const auto real = Real<FILE* (*)()>("tmpfile");
  FILE* f = real();
  if (f) Note(fileno(f), "tmpfile", "");
  return f;
}
extern "C" int mkstemp(char* tmpl) {
  static const auto real = Real<int (*)(char*)>("mkstemp");
  const int fd = real(tmpl);
  Note(fd, "mkstemp", tmpl);
  return fd;
}
extern "C" int mkostemp(char* tmpl, int flags) {
  static const auto real = Real<int (*)(char*, int)>("mkostemp");
  const int fd = real(tmpl, flags);
  Note(fd, "mkostemp", tmpl);
  return fd;
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while clang reports the sanitizer through __has_feature.
#define DUVADIZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUVADIZ_SANITIZED 1
#endif
#endif
#ifndef DUVADIZ_SANITIZED
// Not under the sanitizers: their runtime tests memory through a pipe of
// its own, left to children.
extern "C" int pipe(int fds[2]) {
  static const auto real = Real<int (*)(int*)>("pipe");
  const int rc = real(fds);
  // Both ends are noted, and only when the call succeeded.
  if (rc == 0) {
    Note(fds[0], "pipe", "");
    Note(fds[1], "pipe", "");
  }
  return rc;
}
#endif
extern "C" int pipe2(int fds[2], int flags) {
  static const auto real = Real<int (*)(int*, int)>("pipe2");
  const int rc = real(fds, flags);
  if (rc == 0) {
    Note(fds[0], "pipe2", "");
    Note(fds[1], "pipe2", "");
  }
  return rc;
}
extern "C" int socket(int domain, int type, int protocol) {
  static const auto real = Real<int (*)(int, int, int)>("socket");
  const int fd = real(domain, type, protocol);
  Note(fd, "socket", "");
  return fd;
}
// dup never sets FD_CLOEXEC on the new descriptor, so each dup made while watching is listed as
// inheritable.
extern "C" int dup(int old) {
  static const auto real = Real<int (*)(int)>("dup");
  const int fd = real(old);
  Note(fd, "dup", "");
  return fd;
}
