#pragma once
// The client register (komitenti): the editor's rows in and out, deletion,
// and clients taken from the parties of orders. Every change is committed at
// once; none has a savepoint.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "db/Sql.h"

namespace registers {

// A client as the editor holds it. The accounts are kept in three columns:
// lista_rn all of them, id_rn the chosen position (-1 none), br_rn its text.
struct ClientData {
  std::string naziv, adresa, mesto;
  std::vector<std::string> accounts;
  int chosen = -1;

  std::string ChosenAccount() const;  // "" when none is chosen
};

// Each account followed by CR LF; "" for none.
std::string JoinAccountList(const std::vector<std::string>& accounts);

struct StoredAccounts {
  std::vector<std::string> accounts;
  int chosen = -1;  // a NULL id_rn reads as 0; a position outside the list is -1
};
StoredAccounts ReadClientAccounts(db::Transaction& tr, int64_t clientId);

// Inserts and commits; returns the new client's id (the highest id).
int64_t InsertClient(db::Transaction& tr, const ClientData& client);
void UpdateClient(db::Transaction& tr, int64_t clientId, const ClientData& client);
void DeleteClients(db::Transaction& tr, std::span<const int64_t> clientIds);

// Puts the payer and the recipient of every given order into the register
// unless a client of that name (line 1 of the party, as stored) exists.
// kindPosition is the position of the orders tab's kind list: it decides the
// payer's account columns. Returns the number of clients inserted. A failure
// keeps the clients inserted before it.
int CopyClientsFromOrders(db::Transaction& tr, std::span<const int64_t> orderIds, int kindPosition);

}  // namespace registers
