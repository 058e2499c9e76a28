#include "OrderControls.h"

OrderControlStates OrderControls(int kind, int status, int selectedCount) {
  OrderControlStates s;
  if (kind == 0) s.eBanking = true;
  if (kind == 1 || kind == 2) s.eBanking = false;
  if (status >= 0 && status <= 2) s.popup = status;
  // In preparation everything may change; at the bank nothing; executed
  // orders may only be deleted.
  switch (status) {
    case 0: s.newOrder = s.editOrder = s.deleteOrder = true; break;
    case 1: s.newOrder = s.editOrder = s.deleteOrder = false; break;
    case 2:
      s.newOrder = s.editOrder = false;
      s.deleteOrder = true;
      break;
    default: break;
  }
  s.printSelected = selectedCount > 0;
  s.debitModel = kind == 0;
  return s;
}
