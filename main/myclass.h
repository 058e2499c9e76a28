#pragma once
// Plain row objects handed between the lists, the choosers and the editors.
#include <cstdint>
#include <string>

#include "Money.h"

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

// The data of one row of the orders list, owned by the row.
struct TNalozi {
  Money iznos;           // the order's amount rounded to whole cents
  std::string valuta;    // the currency as stored; the VAL column shows it
  int64_t id = 0;        // nalozi.id
  int broj = 0;          // running number given by the load, shown as "n." in "Br."
  std::string platilac;  // shown payer: "name - address, place"
  std::string primalac;  // shown recipient, the same way
  std::string sifPl;     // shown payment code: decimal, empty for 0 or NULL
  std::string datum;     // shown date: "dd.mm.yyyy.", empty when NULL
};
