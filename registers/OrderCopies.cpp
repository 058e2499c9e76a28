/*
 * Copies orders into preparation through InSavepoint and RunPerOrder, with one INSERT…SELECT per
 * id. It also marks the repeated orders of a list as deleted with a single UPDATE inside its own
 * savepoint.
 */
#include "OrderCopies.h"

#include <string>

#include "AllOrNothing.h"
#include "SelectedIds.h"
#include "db/Savepoint.h"

namespace registers {

int CopyOrdersToPreparation(db::Transaction& tr, std::span<const int64_t> orderIds) {
  InSavepoint(tr, "rorizer_kopiranje_naloga", [&] {
    db::Query q(tr);
    // The copy takes every data column but forces id_statusa 1 and obrisan 0. The WHERE obrisan=0
    // makes a deleted source insert no row, which RunPerOrder then rejects.
    q.SQL.Add(
        "INSERT INTO nalozi (id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,rn_pl,"
        "mod_2,poz_2,rn_pr,mesto,datum,d_valute,hitno,id_statusa,obrisan,id_sablona) SELECT "
        "id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,rn_pl,mod_2,poz_2,rn_pr,"
        "mesto,datum,d_valute,hitno,1,0,id_sablona FROM nalozi WHERE id=:order_id AND obrisan=0");
    RunPerOrder(q, orderIds, "Kopiranje je poništeno.");
  });
  // The count is the list size, since each id had to insert exactly one row.
  return static_cast<int>(orderIds.size());
}

void RemoveDuplicateOrders(db::Transaction& tr, std::span<const int64_t> listedIds) {
  if (listedIds.empty()) return;
  const std::string ids = SelectedIdsText(listedIds);
  db::Savepoint savepoint(tr, "brisanje_duplikata");
  db::Query q(tr);
  q.SQL.Add("UPDATE nalozi SET obrisan = 1");
  q.SQL.Add("WHERE obrisan = 0 AND id IN (" + ids + ")");
  // In each group of equal rows, the one with the highest id survives.
  q.SQL.Add("AND id NOT IN (SELECT MAX(id) FROM nalozi");
  q.SQL.Add("WHERE obrisan = 0 AND id IN (" + ids + ")");
  q.SQL.Add("GROUP BY id_vrste, id_statusa, platilac, primalac,");
  q.SQL.Add("sif_pl, opis, valuta, iznos, mod_1, poz_1, rn_pl,");
  q.SQL.Add("mod_2, poz_2, rn_pr, mesto, datum, d_valute, hitno, id_sablona)");
  q.ExecSQL();  // a failure leaves through the savepoint's undo
  savepoint.Commit();
}

}  // namespace registers
