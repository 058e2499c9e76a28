/*
 * Builds small .xlsx packages for tests from a Rows map (zero-based row to column to value).
 * SheetXml turns the map into worksheet XML. Package wraps that XML, or any hand-written worksheet
 * text, with fixed workbook, relationship and content-type parts. WriteZip stores each entry
 * deflated. WriteXlsx chains the three for the common case. Callers that need broken packages pass
 * their own strings to Package or WriteZip.
 */
#pragma once
// Small .xlsx packages made inside the tests: sheets with inline strings and
// numbers at any row, and broken or hostile packages.
#include <minizip/zip.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace xlsx_maker {

// Writes a zip with the given entries (name -> bytes), deflated.
inline void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // APPEND_STATUS_CREATE starts a new archive at path rather than adding to an existing one.
  zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!z) throw std::runtime_error("zipOpen " + path);
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    // The zip64 flag is set only for entries over 4 GiB. A failure in opening, writing or closing
    // an entry throws with that entry's name.
    if (zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_SPEED, bytes.size() > 0xFFFFFFFFull) != ZIP_OK ||
        zipWriteInFileInZip(z, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(z) != ZIP_OK)
      throw std::runtime_error("zip entry " + name);
  }
  // Closing writes the central directory, which readers need to find the entries.
  zipClose(z, nullptr);
}

// Escapes &, <, > and the double quote so text can sit in element content or a quoted attribute.
// Apostrophes and control characters pass unchanged.
inline std::string Escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '&') o += "&amp;";
    else if (c == '<') o += "&lt;";
    else if (c == '>') o += "&gt;";
    else if (c == '"') o += "&quot;";
    else o += c;
  }
  return o;
}

inline std::string ColumnName(unsigned col) {
  std::string s;
  // Bijective base 26 with the least significant letter found first and inserted at the front. For
  // example col 26 gives c=27, so 'A' from (26)%26, then c=1 gives another 'A', making "AA". Col
  // 25 gives c=26, which is just "Z".
  for (unsigned c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
  return s;
}

// A cell value: text (inline string) or number.
struct Value {
  bool isNumber = false;
  std::string text;
  double number = 0;
  // The constructors are implicit so brace lists in Rows literals convert directly. The int
  // overload makes an int argument such as int(r) an exact match for the number form.
  Value(const char* t) : text(t) {}
  Value(std::string t) : text(std::move(t)) {}
  Value(double n) : isNumber(true), number(n) {}
  Value(int n) : isNumber(true), number(n) {}
};
using Rows = std::map<unsigned, std::map<unsigned, Value>>;  // 0-based row -> column -> value

// Rows and cells come out in ascending order because std::map is ordered. Row attributes are
// 1-based, so {0:{0:"a"}} yields row r="1" with cell A1.
inline std::string SheetXml(const Rows& rows) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (const auto& [r, cells] : rows) {
    x += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (const auto& [c, v] : cells) {
      const std::string ref = ColumnName(c) + std::to_string(r + 1);
      if (v.isNumber) {
        char buf[64];
        // %.17g prints enough digits for the double to read back exactly.
        snprintf(buf, sizeof buf, "%.17g", v.number);
        x += "<c r=\"" + ref + "\"><v>" + buf + "</v></c>";
      } else {
        // xml:space="preserve" keeps leading and trailing spaces of the text.
        x += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + Escape(v.text) +
             "</t></is></c>";
      }
    }
    x += "</row>";
  }
  return x + "</sheetData></worksheet>";
}

// A package of one sheet (none when withSheet is false) and, when given,
// a shared-string part.
inline std::vector<std::pair<std::string, std::string>> Package(const std::string& sheetXml,
                                                                bool withSheet = true,
                                                                const std::string& sstXml = "") {
  const std::string rels =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
      "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  // The sharedStrings relationship is listed even when Package writes no sharedStrings part.
  const std::string wbRels =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
      "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
      "Target=\"sharedStrings.xml\"/></Relationships>";
  const std::string wb =
      std::string("<?xml version=\"1.0\"?><workbook "
                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships\"><sheets>") +
      (withSheet ? "<sheet name=\"List1\" sheetId=\"1\" r:id=\"rId1\"/>" : "") + "</sheets></workbook>";
  const std::string types =
      "<?xml version=\"1.0\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
      "Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override "
      "PartName=\"/xl/workbook.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>";
  std::vector<std::pair<std::string, std::string>> e = {
      {"[Content_Types].xml", types},
      {"_rels/.rels", rels}, {"xl/workbook.xml", wb}, {"xl/_rels/workbook.xml.rels", wbRels}};
  if (withSheet) e.push_back({"xl/worksheets/sheet1.xml", sheetXml});
  // An empty sstXml means no shared-string part is added.
  if (!sstXml.empty()) e.push_back({"xl/sharedStrings.xml", sstXml});
  return e;
}

inline void WriteXlsx(const std::string& path, const Rows& rows) {
  WriteZip(path, Package(SheetXml(rows)));
}

}  // namespace xlsx_maker
