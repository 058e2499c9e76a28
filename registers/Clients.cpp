/*
 * Reads and writes rows of the komitenti table: the editor's client, with its account list packed
 * into three columns, deletion by a list of ids, and clients created from the parties of orders.
 * Every write goes through db::Change and is committed before the function returns. InsertClient
 * learns the new id from max(id) afterwards. CopyClientsFromOrders first loads all existing names
 * into a set, then inserts each unseen payer and recipient, and commits what it inserted even when
 * a later insert fails.
 */
#include "Clients.h"

#include <unordered_set>

#include "ListQueries.h"
#include "SelectedIds.h"
#include "db/Change.h"

namespace registers {
namespace {

void BindClient(db::Query& q, const ClientData& c) {
  q.ParamByName("naziv").SetText(c.naziv);
  q.ParamByName("adresa").SetText(c.adresa);
  q.ParamByName("mesto").SetText(c.mesto);
  q.ParamByName("br_rn").SetText(c.ChosenAccount());
  q.ParamByName("lista_rn").SetText(JoinAccountList(c.accounts));
  // A position outside the list is stored as -1, so id_rn never points past lista_rn: chosen 2
  // with two accounts binds -1 and an empty br_rn.
  const bool chosen = c.chosen >= 0 && static_cast<size_t>(c.chosen) < c.accounts.size();
  q.ParamByName("id_rn").SetInteger(chosen ? c.chosen : -1);
}

constexpr const char* kInsertHead = "INSERT INTO komitenti (naziv,adresa,mesto,br_rn,lista_rn,id_rn)";
constexpr const char* kInsertValues = "VALUES (:naziv,:adresa,:mesto,:br_rn,:lista_rn,:id_rn)";

}  // namespace

std::string ClientData::ChosenAccount() const {
  if (chosen < 0 || static_cast<size_t>(chosen) >= accounts.size()) return {};
  return accounts[static_cast<size_t>(chosen)];
}

std::string JoinAccountList(const std::vector<std::string>& accounts) {
  std::string text;
  // Every account, the last one included, gets a trailing CR LF: {"A","B"} gives "A\r\nB\r\n".
  for (const std::string& a : accounts) text.append(a).append("\r\n");
  return text;
}

StoredAccounts ReadClientAccounts(db::Transaction& tr, int64_t clientId) {
  db::Query q(tr);
  q.SQL.Add("select * from komitenti where id=:id_firme");
  q.ParamByName("id_firme").SetLargeInt(clientId);
  q.Open();
  StoredAccounts out;
  // A client id with no row gives no accounts and chosen -1.
  if (q.Eof()) return out;
  out.accounts = SplitLines(q.FieldByName("lista_rn").AsString());
  const int64_t position = q.FieldByName("id_rn").AsInteger();
  if (position >= 0 && static_cast<size_t>(position) < out.accounts.size())
    out.chosen = static_cast<int>(position);
  return out;
}

int64_t InsertClient(db::Transaction& tr, const ClientData& client) {
  db::Change change(tr);
  {
    db::Query q(tr);
    q.SQL.Add(kInsertHead);
    q.SQL.Add(kInsertValues);
    BindClient(q, client);
    q.ExecSQL();
  }
  change.Commit();
  db::Query q(tr);
  q.SQL.Add("select max(id) as br from komitenti");
  q.Open();
  return q.FieldByName("br").AsInteger();
}

void UpdateClient(db::Transaction& tr, int64_t clientId, const ClientData& client) {
  db::Change change(tr);
  {
    db::Query q(tr);
    q.SQL.Add("UPDATE komitenti SET");
    q.SQL.Add("naziv=:naziv,adresa=:adresa,mesto=:mesto,br_rn=:br_rn,id_rn=:id_rn,lista_rn=:lista_rn");
    q.SQL.Add("where id=:id");
    BindClient(q, client);
    q.ParamByName("id").SetLargeInt(clientId);
    q.ExecSQL();
  }
  change.Commit();
}

void DeleteClients(db::Transaction& tr, std::span<const int64_t> clientIds) {
  // An empty list returns before a change starts, since the IN list would be empty.
  if (clientIds.empty()) return;
  db::Change change(tr);
  db::Execute(tr, "DELETE from komitenti where id in (" + SelectedIdsText(clientIds) + ")");
  change.Commit();
}

int CopyClientsFromOrders(db::Transaction& tr, std::span<const int64_t> orderIds, int kindPosition) {
  if (orderIds.empty()) return 0;
  db::Query orders(tr);
  orders.SQL.Add("select * from nalozi where id in (" + SelectedIdsText(orderIds) + ")");
  orders.Open();

  // The names already in the register, compared as the database compares
  // text (bytes, the column has no collation). Looking each party up in the
  // table would scan it once per party.
  std::unordered_set<std::string> names;
  {
    db::Query q(tr);
    q.SQL.Add("select naziv from komitenti");
    q.Open();
    for (; !q.Eof(); q.Next())
      if (q.Fields(0).AsValue().type() == db::Value::Type::Text) names.insert(q.Fields(0).AsString());
  }

  db::Query insert(tr);
  insert.SQL.Add(kInsertHead);
  insert.SQL.Add(kInsertValues);
  int inserted = 0;
  std::vector<std::string> lines;
  const auto party = [&](const char* textColumn, const char* accountColumn, bool payer) {
    // lines[0], lines[1] and lines[2] become name, address and place; only the name is matched
    // against the register.
    SetThreeLineText(lines, orders.FieldByName(textColumn).AsString());
    if (names.contains(lines[0])) return;
    const std::string account = orders.FieldByName(accountColumn).AsString();
    insert.ParamByName("naziv").SetText(lines[0]);
    insert.ParamByName("adresa").SetText(lines[1]);
    insert.ParamByName("mesto").SetText(lines[2]);
    // A recipient always gets its account as the single chosen one. A payer gets it only at kind
    // position 0, blank text with id_rn -1 at position 1, and NULL in all three columns at any
    // other position.
    if (!payer || kindPosition == 0) {
      insert.ParamByName("br_rn").SetText(account);
      insert.ParamByName("id_rn").SetInteger(0);
      insert.ParamByName("lista_rn").SetText(account + "\r\n");
    } else if (kindPosition == 1) {
      insert.ParamByName("br_rn").SetText("");
      insert.ParamByName("id_rn").SetInteger(-1);
      insert.ParamByName("lista_rn").SetText("");
    } else {
      insert.ParamByName("br_rn").SetNull();
      insert.ParamByName("id_rn").SetNull();
      insert.ParamByName("lista_rn").SetNull();
    }
    insert.ExecSQL();
    // Adding the name at once keeps a party that repeats across orders, or a payer equal to its
    // recipient, from being inserted twice.
    names.insert(lines[0]);
    ++inserted;
  };
  try {
    for (; !orders.Eof(); orders.Next()) {
      party("platilac", "rn_pl", true);
      party("primalac", "rn_pr", false);
    }
  } catch (...) {
    // What was inserted before the failure stays, as if each had been
    // committed on its own; the statement's own error is the one to show.
    try {
      tr.CommitRetaining();
    } catch (...) {
    }
    throw;
  }
  // A successful run is committed here too, so the returned count is of clients already stored.
  tr.CommitRetaining();
  return inserted;
}

}  // namespace registers
