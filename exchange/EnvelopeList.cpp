/*
 * Writes the envelope address list. Each order's stored payer or recipient text is split into
 * three lines, and the separators are replaced. The third line is then divided into postal code
 * and place. BuildEnvelopeFile loads all listed orders with one query and indexes the rows by id
 * through bookmarks. It then walks the caller's id list, so the lines follow that order.
 * ExportEnvelopeAddresses writes the result through os::WriteFileAtomic.
 */
#include "EnvelopeList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "ListQueries.h"
#include "os/AsciiText.h"
#include "os/Files.h"

namespace EnvelopeList {

namespace {

using ascii::Trim;

// Closes the query however the export ends.
struct CloseOnExit {
  db::Query& q;
  ~CloseOnExit() { q.Close(); }
};

}  // namespace

int32_t GetLeadingPostalCode(std::string_view text) {
  // The sign counts among the five bytes. For example, "11000 Beograd" gives 11000, "+1100" gives
  // 1100, and "1100 Beograd" gives 0 because its fifth byte is a space.
  std::string_view s = Trim(text).substr(0, 5);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  int32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

std::string StripPostalCode(std::string_view text) {
  const std::string_view t = Trim(text);
  // A code that reads as 0, such as "00000", also keeps the whole text. Otherwise exactly five
  // bytes are dropped: "11000 Beograd" gives "Beograd".
  if (GetLeadingPostalCode(text) == 0) return std::string(t);
  return std::string(Trim(t.size() > 5 ? t.substr(5) : std::string_view()));
}

std::string BuildEnvelopeLine(std::string_view partyText) {
  std::vector<std::string> lines;
  SetThreeLineText(lines, partyText);
  // The list has no escapes: a control character or a "|" inside a line
  // would split the record or shift its fields, so it becomes a space.
  for (std::string& line : lines) {
    line = ascii::ControlsToSpaces(std::move(line));
    std::replace(line.begin(), line.end(), '|', ' ');
  }
  // lines[2] always exists because SetThreeLineText pads to three lines. Any fourth or later line
  // is left out of the record.
  const int32_t code = GetLeadingPostalCode(lines[2]);
  // The code is printed as a number, so "01234" is written as 1234. An empty field is written when
  // no code is found.
  return lines[0] + "|" + lines[1] + "|" + (code != 0 ? std::to_string(code) : "") + "|" +
         StripPostalCode(lines[2]) + "||0\r\n";
}

std::string BuildEnvelopeFile(db::Query& query, const std::vector<int64_t>& listOrderIds,
                              bool usePayer) {
  std::string ids;
  // The ids are plain integers joined as "1,2,3", so nothing needs quoting in the IN list.
  for (int64_t id : listOrderIds) ids += (ids.empty() ? "" : ",") + std::to_string(id);
  CloseOnExit closer{query};
  query.Close();
  query.SQL.Clear();
  query.SQL.Add("select * from nalozi where ID in (" + ids + ")");
  query.Open();
  // emplace keeps the first bookmark for an id. An id repeated in listOrderIds still produces one
  // line each time it appears.
  std::unordered_map<int64_t, db::Query::Bookmark> byId;
  for (query.First(); !query.Eof(); query.Next())
    byId.emplace(query.FieldByName("id").AsInteger(), query.GetBookmark());
  std::string out;
  const char* column = usePayer ? "platilac" : "primalac";
  for (int64_t id : listOrderIds) {
    auto it = byId.find(id);
    if (it == byId.end()) continue;
    query.GotoBookmark(it->second);
    out += BuildEnvelopeLine(query.FieldByName(column).AsString());
  }
  return out;
}

void ExportEnvelopeAddresses(db::Query& query, const std::vector<int64_t>& listOrderIds,
                             bool usePayer, const std::string& fileName) {
  // With no ids, no file is written or replaced.
  if (listOrderIds.empty()) return;
  const std::string content = BuildEnvelopeFile(query, listOrderIds, usePayer);
  // Beside the old list and moved over it: a failure keeps the previous file.
  if (const int err = os::WriteFileAtomic(fileName, content))
    throw std::runtime_error("Datoteku nije moguće upisati: " + fileName + ": " + std::strerror(err));
}

}  // namespace EnvelopeList
