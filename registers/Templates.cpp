/*
 * Reads, saves, loads and deletes templates. SaveOrdersToTemplate runs inside a named savepoint:
 * it finds or inserts the template row, then copies each order into sabloni_stavke through one
 * prepared insert-select handed to RunPerOrder. Loading and deleting pair two statements on one id
 * under a single db::Change.
 */
#include "Templates.h"

#include "AllOrNothing.h"
#include "CommandError.h"
#include "db/Change.h"
#include "os/AsciiText.h"

namespace registers {
namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "š" is two bytes but one
// character, so the limit of 40 is in characters.
size_t CharacterCount(std::string_view utf8) {
  size_t n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::vector<TemplateEntry> ReadTemplates(db::Transaction& tr, const char* sql) {
  db::Query q(tr);
  q.SQL.Add(sql);
  q.Open();
  std::vector<TemplateEntry> out;
  out.reserve(q.RecordCount());
  for (; !q.Eof(); q.Next())
    out.push_back({q.FieldByName("id").AsInteger(), q.FieldByName("naziv").AsString()});
  return out;
}

// Two statements on one template id, committed together or not at all.
void RunWithId(db::Transaction& tr, const char* first, const char* second, int64_t id) {
  db::Change change(tr);
  {
    db::Query q(tr);
    for (const char* sql : {first, second}) {
      // The text is cleared before each statement and the id is bound again on the new text.
      q.SQL.Clear();
      q.SQL.Add(sql);
      q.ParamByName("id").SetLargeInt(id);
      q.ExecSQL();
    }
  }
  change.Commit();
}

}  // namespace

std::optional<std::string> TemplateName(std::string_view typed) {
  const std::string_view name = ascii::Trim(typed);
  const size_t n = CharacterCount(name);
  // A name of only blanks trims to nothing and is refused, as is one of 41 characters.
  if (n < 1 || n > 40) return std::nullopt;
  return std::string(name);
}

std::vector<TemplateEntry> TemplatesByName(db::Transaction& tr) {
  return ReadTemplates(tr, "SELECT id,naziv FROM sabloni ORDER BY naziv,id");
}

std::vector<TemplateEntry> AllTemplates(db::Transaction& tr) {
  return ReadTemplates(tr, "select * from sabloni");
}

TemplateSaved SaveOrdersToTemplate(db::Transaction& tr, int64_t templateId, std::string_view name,
                                   std::span<const int64_t> orderIds) {
  TemplateSaved saved;
  InSavepoint(tr, "rorizer_snimanje_sablona", [&] {
    db::Query q(tr);
    if (templateId != 0) {
      q.SQL.Add("SELECT naziv FROM sabloni WHERE id=:template_id");
      q.ParamByName("template_id").SetLargeInt(templateId);
      q.Open();
      // For an existing template the stored name is reported and the name argument is not used.
      if (q.Eof()) throw CommandError("Izabrani šablon više ne postoji.");
      saved.name = q.FieldByName("naziv").AsString();
      saved.id = templateId;
    } else {
      q.SQL.Add("INSERT INTO sabloni(naziv) VALUES(:naziv)");
      q.ParamByName("naziv").SetText(name);
      q.ExecSQL();
      q.SQL.Clear();
      q.SQL.Add("SELECT last_insert_rowid() AS novi_id");
      q.Open();
      saved.id = q.FieldByName("novi_id").AsInteger();
      // A row id below 1 is taken as no new template.
      if (saved.id < 1) throw CommandError("Nije moguće odrediti novi šablon.");
      saved.name = std::string(name);
    }
    // The reader is closed before the same query object runs the item insert.
    q.Close();
    q.SQL.Clear();
    // Each item gets a new rowid (NULL id), status 1, not deleted, and the template id; only an
    // order with obrisan=0 gives a row.
    q.SQL.Add(
        "INSERT INTO sabloni_stavke (id,id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,"
        "poz_1,rn_pl,mod_2,poz_2,rn_pr,mesto,datum,d_valute,hitno,id_statusa,obrisan,id_sablona) "
        "SELECT NULL,id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,rn_pl,mod_2,"
        "poz_2,rn_pr,mesto,datum,d_valute,hitno,1,0,:template_id FROM nalozi WHERE id=:order_id "
        "AND obrisan=0");
    q.ParamByName("template_id").SetLargeInt(saved.id);
    RunPerOrder(q, orderIds, "Snimanje šablona je poništeno.");
  });
  // The count is the number of ids passed, not of rows the insert wrote.
  saved.items = static_cast<int>(orderIds.size());
  return saved;
}

std::string TemplateSavedText(const TemplateSaved& saved) {
  return "Broj stavki: " + std::to_string(saved.items) + ". Šablon: \"" + saved.name + "\".";
}

void LoadTemplate(db::Transaction& tr, int64_t templateId) {
  // The copied items still carry this id_sablona in nalozi; the second statement clears it, so
  // both must commit together.
  RunWithId(tr, "INSERT into nalozi SELECT * from sabloni_stavke SS where ss.id_sablona=:id",
            "UPDATE nalozi SET id_sablona=null where id_sablona=:id", templateId);
}

void DeleteTemplate(db::Transaction& tr, int64_t templateId) {
  RunWithId(tr, "DELETE from sabloni where id=:id", "DELETE from sabloni_stavke where id_sablona=:id",
            templateId);
}

}  // namespace registers
