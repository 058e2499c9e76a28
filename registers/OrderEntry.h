#pragma once
// One payment order as the order editor holds it, and the database half of
// the new, edit and soft-delete commands of the orders tab. No window here:
// the editor's controls are read into OrderFields, and these routines turn
// them into bound statements, list texts and the editor's checks.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Money.h"
#include "db/Sql.h"
#include "os/DateTime.h"

namespace registers {

struct OrderFields {
  std::array<std::string, 3> platilac;  // pl1..pl3: name, address, place
  std::array<std::string, 3> opis;      // sv1..sv3: purpose
  std::array<std::string, 3> primalac;  // pr1..pr3
  std::optional<int32_t> sifra;         // nullopt: the field is empty
  std::string valuta;
  ::Money iznos;
  std::optional<int32_t> mod1;
  std::string poz1;
  std::string rn1;  // payer's account; the recipient's on a cash-payment order
  // rn_2, mod_2 and poz_2 are shown (hidden on a cash-payment order).
  bool creditSideVisible = true;
  std::optional<int32_t> mod2;
  std::string poz2;
  std::string rn2;
  std::string mesto;
  std::optional<TDateTime> datum;    // nullopt: no date
  std::optional<TDateTime> dValuta;  // value date
  bool hitno = false;
};

// Inserts a new order of the kind, commits, and returns its id
// ("select max(id)"). A hidden credit side is stored as NULL; an empty code
// as NULL, a typed 0 as 0; an empty model as 0.
int64_t InsertOrder(db::Transaction& tr, int32_t kindId, const OrderFields& f);
// Rewrites every column but the kind, and commits. An empty code and code 0
// are stored as NULL; the credit side is written whether shown or not (the
// editor holds the loaded values there).
void UpdateOrder(db::Transaction& tr, int64_t id, const OrderFields& f);
// The stored order as the editor shows it: each three-line text split into
// its first three lines; NULL texts empty, NULL numbers 0, NULL dates none.
// An id that no longer exists gives empty fields.
OrderFields LoadOrder(db::Transaction& tr, int64_t id);
// Marks the orders deleted in one statement and commits; nothing for no ids.
void SoftDeleteOrders(db::Transaction& tr, std::span<const int64_t> ids);

// The payment code a new order starts with: the option's text read as an
// integer for kind position 0 (transfer) and 1 (cash payment), 0 for any
// other position and for a text that is no integer.
int32_t NewOrderCode(int kindPosition, std::string_view sifPlPrenos, std::string_view sifPlUplata);

// The choosers of the editor.
inline constexpr const char* kClientsChooserSql = "select * from komitenti P";
// Codes beginning with 2 while the credit side is shown, else with 1.
const char* PaymentCodesChooserSql(bool creditSideVisible);
// naziv - adresa (mesto)
std::string ClientItemText(std::string_view naziv, std::string_view adresa, std::string_view mesto);
// sifra - opis
std::string PaymentCodeItemText(int64_t sifra, std::string_view opis);
// The place line a chosen client writes into the third line of its box: the
// place alone for postal code 0, else the code padded with blanks to five
// characters (a longer one whole), one blank and the place.
std::string PlaceLine(int32_t ptt, std::string_view mesto);

// The first of the editor's OK checks (before the account check) that fails.
struct FailedCheck {
  int number;           // 1..8
  const char* message;  // shown under the caption "Greška"
  const char* focus;    // objectName of the control that gets the focus
};
inline constexpr const char* kCheckCaption = "Greška";
std::optional<FailedCheck> FirstFailedCheck(const OrderFields& f, bool blankoNalog);

}  // namespace registers
