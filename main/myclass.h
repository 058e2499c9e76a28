#pragma once
// Plain row objects handed between the lists, the choosers and the editors.
#include <cstdint>
#include <string>

// One client offered by the payer and recipient choosers of the order editor.
// NULL texts of the row read as empty texts, a NULL postal code as 0.
struct TPartner {
  std::string adresa;
  std::string mesto;
  std::string naziv;
  std::string br_rn;  // the chosen account; empty when none
  int32_t id = 0;
  int32_t ptt = 0;  // 0 when none
};
