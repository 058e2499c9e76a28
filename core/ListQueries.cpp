/*
 * Builds the SQL for the order, client and payment-code lists from fixed text pieces and binds
 * every user value as a parameter. Only the undated or dated choice changes the statement text.
 * Each Prepare function closes the query and clears its SQL before adding anything, and the caller
 * opens it afterwards. The two splitting functions break stored multi-line party texts back into
 * lines.
 */
#include "ListQueries.h"

#include "os/AsciiText.h"

namespace {

constexpr const char* kOrdersHead =
    "SELECT * FROM nalozi WHERE id_vrste=:kind AND id_statusa=:status AND obrisan=0";
constexpr const char* kOrdersUndated = "AND datum IS NULL";
// Every stored date becomes a Julian day number before it is compared: numbers
// below 1721059.5 are day counts since 30 December 1899, anything else goes
// through julianday(), which keeps a Julian number and reads an ISO date text.
constexpr const char* kOrdersRange =
    "AND (CASE WHEN typeof(datum) IN ('integer','real') AND datum<1721059.5 THEN "
    "datum+2415018.5 ELSE julianday(datum) END)>=:date_from AND (CASE WHEN typeof(datum) IN "
    "('integer','real') AND datum<1721059.5 THEN datum+2415018.5 ELSE julianday(datum) "
    "END)<:date_to";
// The name :search appears twice here, but BindSearchAndLimit binds it only once.
constexpr const char* kOrdersTail =
    "AND (platilac LIKE :search OR primalac LIKE :search) ORDER BY id LIMIT :limit";
constexpr const char* kClients =
    "SELECT * FROM komitenti WHERE naziv LIKE :search OR adresa LIKE :search OR mesto LIKE "
    ":search OR lista_rn LIKE :search ORDER BY id LIMIT :limit";
constexpr const char* kPaymentCodes =
    "SELECT * FROM sifre_placanja WHERE sifra LIKE :search OR opis LIKE :search ORDER BY sifra "
    "LIMIT :limit";

// An empty search becomes "%%", which LIKE matches against every non-NULL text, so the list is
// filtered only by kind, status and date.
void BindSearchAndLimit(db::Query& query, std::string_view search, int limit) {
  std::string pattern;
  pattern.reserve(search.size() + 2);
  pattern.append("%").append(search).append("%");
  query.ParamByName("search").SetText(pattern);
  query.ParamByName("limit").SetInteger(limit);
}

// Used by the lists that filter only by search text and limit. It clears the old SQL first so that
// no text from an earlier list stays behind.
void PrepareSingle(db::Query& query, const char* sql, std::string_view search, int limit) {
  query.Close();
  query.SQL.Clear();
  query.SQL.Add(sql);
  BindSearchAndLimit(query, search, limit);
}

}  // namespace

void PrepareOrdersQuery(db::Query& query, int kindId, int statusId, bool undated,
                        TDateTime dateFrom, TDateTime dateTo, std::string_view search, int limit) {
  query.Close();
  query.SQL.Clear();
  query.SQL.Add(kOrdersHead);
  // The date parameters exist only in kOrdersRange, so they are bound further down only when
  // undated is false.
  query.SQL.Add(undated ? kOrdersUndated : kOrdersRange);
  query.SQL.Add(kOrdersTail);
  query.ParamByName("kind").SetInteger(kindId);
  query.ParamByName("status").SetInteger(statusId);
  if (!undated) {
    // From the start of the first day up to, not including, the start of the
    // day after the last one.
    query.ParamByName("date_from").SetDateTime(dt::DateOf(dateFrom));
    // For example, if dateTo is the 15th at 14:30, DateOf gives the 15th at 00:00 and adding 1
    // gives the 16th at 00:00. Every time on the 15th then falls below date_to.
    query.ParamByName("date_to").SetDateTime(dt::DateOf(dateTo) + 1);
  }
  BindSearchAndLimit(query, search, limit);
}

void PrepareClientsQuery(db::Query& query, std::string_view search, int limit) {
  PrepareSingle(query, kClients, search, limit);
}

void PreparePaymentCodesQuery(db::Query& query, std::string_view search, int limit) {
  PrepareSingle(query, kPaymentCodes, search, limit);
}

// A CR LF pair counts as one break, and a lone CR or LF is one break each. For example,
// "a\r\nb\rc\n" gives "a", "b", "c", "\n\n" gives two empty lines, and an empty text gives none.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // The code skips two characters only when a CR is directly followed by an LF. Otherwise an LF
    // after a CR would produce an extra empty line.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// The vector is cleared first so that a reused one keeps no old lines. For example,
// "Name\r\nStreet" becomes "Name", "Street", "".
void SetThreeLineText(std::vector<std::string>& lines, std::string_view text) {
  lines.clear();
  for (const std::string_view line : ascii::SplitLines(text)) lines.emplace_back(line);
  while (lines.size() < 3) lines.emplace_back();
}
