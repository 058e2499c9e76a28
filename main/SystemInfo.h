#pragma once
// The operating system's name for the window caption.
#include <optional>
#include <string>

struct WindowsVersionNumbers {
  unsigned major = 0, minor = 0, build = 0;
};

// The Windows naming rule: nullopt (the call failed) gives
// "Unknown Windows Version"; 10.x from build 22000 is Windows 11.
std::string WindowsVersionText(const std::optional<WindowsVersionNumbers>& v);
// For the running system: the system's own pretty name where it is not Windows.
std::string WindowsVersionText();
