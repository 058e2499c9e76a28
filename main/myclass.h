#pragma once
// TNalozi: the data of one row of the orders list, owned by the row.
#include <cstdint>
#include <string>

#include "Money.h"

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
