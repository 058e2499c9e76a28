#pragma once
// The text that names the selected orders in "where id in (...)": the ids in
// the given order, joined with ",". Built only from integers, so nothing a
// user typed can reach the statement through it.
#include <cstdint>
#include <span>
#include <string>

namespace registers {

std::string SelectedIdsText(std::span<const int64_t> ids);

}  // namespace registers
