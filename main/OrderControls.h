#pragma once
// Which order commands are offered, from the chosen kind and status positions
// (-1 for none) and the number of selected rows. One rule for the tab's
// buttons, the popup menus and the e-banking entry.
#include <optional>

struct OrderControlStates {
  // Buttons new (BitBtn10), edit (BitBtn12), delete (BitBtn11); empty: leave as they are.
  std::optional<bool> newOrder, editOrder, deleteOrder;
  // "Izvoz u E-Nalog" (MenuItem43); empty: leave as it is.
  std::optional<bool> eBanking;
  // The list's popup menu: 0 to 2 for PopupMenu1 to PopupMenu3, -1 keeps the current one.
  int popup = -1;
  // Items of the first popup when it opens: "Štampaj selektovane sivleke" (MenuItem14)
  // and "Zaduženja" (MenuItem24).
  bool printSelected = false;
  bool debitModel = false;
};

OrderControlStates OrderControls(int kind, int status, int selectedCount);
