#pragma once
// Templates: named sets of stored orders (sabloni, sabloni_stavke) saved from
// orders and loaded again as new orders in preparation.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/Sql.h"

namespace registers {

// The typed name of a new template trimmed at both ends, when it then has 1
// to 40 characters.
std::optional<std::string> TemplateName(std::string_view typed);

struct TemplateEntry {
  int64_t id = 0;
  std::string naziv;
};
// The chooser of "add to a template": by name, then id.
std::vector<TemplateEntry> TemplatesByName(db::Transaction& tr);
// The chooser of the load: as the database returns them.
std::vector<TemplateEntry> AllTemplates(db::Transaction& tr);

struct TemplateSaved {
  int64_t id = 0;
  std::string name;  // the new template's name, or the existing one's as stored
  int items = 0;
};
// Saves the orders (in the given order) as items of template templateId, or
// of a new template named `name` when templateId is 0; commits. Any failure
// undoes the items and a new template's row: CommandError says why (and names
// a failed undo). The orders are not changed.
TemplateSaved SaveOrdersToTemplate(db::Transaction& tr, int64_t templateId, std::string_view name,
                                   std::span<const int64_t> orderIds);
// "Broj stavki: 3. Šablon: "name"."
std::string TemplateSavedText(const TemplateSaved& saved);

// Inserts the template's items as new orders and clears their id_sablona; commits.
void LoadTemplate(db::Transaction& tr, int64_t templateId);
// Deletes the template and its items; commits.
void DeleteTemplate(db::Transaction& tr, int64_t templateId);

}  // namespace registers
