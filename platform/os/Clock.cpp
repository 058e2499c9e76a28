/*
 * Returns the current local time as a TDateTime, taken from the function SetClock stored when
 * there is one, else from the system clock.
 */
#include "os/Clock.h"

#include <chrono>
#include <utility>

namespace os {
namespace {
std::function<TDateTime()>& ClockFn() {
  static std::function<TDateTime()> fn;
  return fn;
}
}  // namespace

TDateTime Now() {
  if (ClockFn()) return ClockFn()();
  using namespace std::chrono;
  const auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return dt::FromUnixLocal(ns / 1000000000, static_cast<int>(ns % 1000000000));
}

void SetClock(std::function<TDateTime()> clock) { ClockFn() = std::move(clock); }

}  // namespace os
