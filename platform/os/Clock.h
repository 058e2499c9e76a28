#pragma once
// The one place the program asks for "now"; tests put a fixed clock in.
#include <functional>

#include "os/DateTime.h"

namespace os {

TDateTime Now();
inline TDateTime Today() { return dt::DateOf(Now()); }

// Replaces the clock; an empty function restores the system clock.
void SetClock(std::function<TDateTime()> clock);

}  // namespace os
