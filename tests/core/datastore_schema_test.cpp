// The database template the build makes: it passes the file check and gives
// the defaults and fixed rows the program relies on.
#include "datastore_support.h"

namespace {

using testing_support::OpenDb;
using testing_support::TempDir;

std::string One(db::Transaction& tr, const std::string& sql) {
  db::Query q(tr);
  q.SQL.Add(sql);
  q.Open();
  return q.Fields(0).AsString();
}

TEST(DataStoreSchema, TemplatePassesTheCheckWithItsFixedRows) {
  const std::string path = testing_support::TemplateDatabasePath();
  EXPECT_NO_THROW(DataStore::ValidateDatabaseFile(path));
  TempDir dir;
  DataStore::BackupDatabase(path, dir.file("baza.db"));
  OpenDb db(dir.file("baza.db"));
  // Read in table order, position i is id i + 1.
  EXPECT_EQ(One(db.tr, "SELECT group_concat(id, ',') FROM nalozi_vrste"), "1,2,3");
  EXPECT_EQ(One(db.tr, "SELECT group_concat(id, ',') FROM statusi"), "1,2,3");
  EXPECT_EQ(One(db.tr, "SELECT count(*) FROM nalozi"), "0");
}

TEST(DataStoreSchema, DefaultsAndTemplateCopiesByPosition) {
  TempDir dir;
  testing_support::CreateDatabase(dir.file("baza.db"));
  OpenDb db(dir.file("baza.db"));
  db::Query ins(db.tr);
  ins.SQL.Add("INSERT INTO nalozi (id_vrste, platilac, iznos, datum) VALUES (1, :p, :i, :d)");
  ins.ParamByName("p").SetText("Ana\r\nUlica 1\r\n11000 Beograd\r\n");
  ins.ParamByName("i").SetCurrency(12.3);
  ins.ParamByName("d").SetDate(dt::EncodeDate(2026, 12, 15));
  ins.ExecSQL();
  EXPECT_EQ(One(db.tr, "SELECT id_statusa || '/' || obrisan || '/' || hitno || '/' || "
                       "ifnull(id_sablona, 'NULL') FROM nalozi"),
            "1/0/0/NULL");
  // A template item keeps the NULL id; loading it twice gives fresh ids.
  db.exec("INSERT INTO sabloni (naziv) VALUES ('Kirija')");
  db.exec("INSERT INTO sabloni_stavke SELECT NULL, id_vrste, platilac, primalac, sif_pl, opis, valuta,"
          " iznos, mod_1, poz_1, rn_pl, mod_2, poz_2, rn_pr, mesto, datum, d_valute, hitno, id_statusa,"
          " obrisan, 1 FROM nalozi");
  EXPECT_EQ(One(db.tr, "SELECT ifnull(id, 'NULL') FROM sabloni_stavke"), "NULL");
  for (int i = 0; i < 2; ++i) db.exec("INSERT INTO nalozi SELECT * FROM sabloni_stavke WHERE id_sablona = 1");
  EXPECT_EQ(One(db.tr, "SELECT count(DISTINCT id) || '/' || count(*) FROM nalozi"), "3/3");
  db::Query q(db.tr);
  q.SQL.Add("SELECT datum, iznos FROM nalozi ORDER BY id DESC");
  q.Open();
  EXPECT_DOUBLE_EQ(q.FieldByName("datum").AsDateTime(), dt::EncodeDate(2026, 12, 15));
  EXPECT_DOUBLE_EQ(q.FieldByName("iznos").AsFloat(), 12.3);
}

}  // namespace
