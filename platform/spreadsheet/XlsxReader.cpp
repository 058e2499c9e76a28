// .xlsx through minizip (zip container) and pugixml (XML parts).
//
// The big parts, the shared strings and the worksheet, are never held whole:
// they are inflated in chunks and cut at element boundaries, and only the
// complete <si> or <row> elements of a chunk are parsed, so memory follows
// the cells kept, not the size of the XML.
#include <minizip/unzip.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <pugixml.hpp>

#include "spreadsheet/Readers.h"
#include "spreadsheet/Unicode.h"

namespace spreadsheet {

namespace {

// Opens an .xlsx package and reads one worksheet at a time into a Worksheet. The constructor
// follows the package relationships to the workbook part, records its date system, the names and
// paths of its worksheets, and the paths of the shared strings and styles parts. ReadSheet loads
// the styles once, streams the shared strings into the sheet's text pool, then streams the sheet
// part through an ElementScanner that hands runs of complete row elements to pugixml, and every
// cell passes through AddCell. Size limits end reading with TooLarge, and malformed data ends it
// with Corrupt.
constexpr size_t kChunk = 1 << 20;
// Entries are inflated kChunk (1 MiB) at a time; the small parts are read whole, at most 32 MiB
// each.
constexpr uint64_t kMaxSmallPart = 32ull << 20;   // workbook, relations, styles
// After each Feed, the scanner's leftover buffer (one unfinished element plus its tail) must fit
// in this many bytes.
constexpr size_t kMaxElementBytes = 64u << 20;    // one <row> or <si>
constexpr uint64_t kMaxZipEntries = 100000;

// Both are [[noreturn]], so callers can use them in place of a return value.
[[noreturn]] void Corrupt() { throw ESpreadsheet(kCorruptMessage); }
[[noreturn]] void TooLarge() { throw ESpreadsheet(kTooLargeMessage); }

// AddCell throws this for a cell past options_.rowLimit. ReadSheet catches it and keeps the cells
// read so far; Package::Stream closes the entry on the way out.
struct StopReading {};

// Drops any namespace prefix, so "x:row" gives "row" and parts match whatever prefix they use. The
// result points into qname and lives only as long as it does.
const char* LocalName(const char* qname) {
  const char* colon = std::strrchr(qname, ':');
  return colon ? colon + 1 : qname;
}
bool Is(const pugi::xml_node& n, const char* local) {
  return std::strcmp(LocalName(n.name()), local) == 0;
}
// Returns a null node when there is no match. pugixml null nodes answer every query with null or
// empty, so chains like Child(Child(wb, "sheets"), "sheet") need no checks in between.
pugi::xml_node Child(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && Is(c, local)) return c;
  return {};
}
pugi::xml_attribute Attr(const pugi::xml_node& n, const char* local) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (std::strcmp(LocalName(a.name()), local) == 0) return a;
  return {};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "_xHHHH_" at s[i]: the UTF-16 unit HHHH.
bool EscapedUnit(std::string_view s, size_t i, char16_t& unit) {
  // The size test comes first so that the seven index reads stay inside s; callers pass i <
  // s.size(). "_x000D_" gives unit 0x000D.
  if (s.size() - i < 7 || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return false;
  unsigned v = 0;
  for (size_t k = 2; k < 6; ++k) {
    const int d = HexDigit(s[i + k]);
    if (d < 0) return false;
    v = v * 16 + unsigned(d);
  }
  unit = static_cast<char16_t>(v);
  return true;
}

// Appends a string of the format with its escapes decoded: "_xHHHH_" holds
// a UTF-16 unit that XML cannot carry (a carriage return, say), and
// "_x005F_" a literal underscore, so "_x005F_x000D_" reads "_x000D_".
void AppendUnescaped(std::string& out, std::string_view s) {
  // Without "_x" no escape can occur, and the text is copied unchanged.
  if (s.find("_x") == std::string_view::npos) {
    out += s;
    return;
  }
  std::u16string units;
  for (size_t i = 0; i < s.size();) {
    char16_t u;
    if (!EscapedUnit(s, i, u)) {
      out += s[i++];
      continue;
    }
    // Adjacent escapes go to AppendUtf16 as one run, so the two halves of a surrogate pair written
    // as two escapes arrive together.
    units.clear();
    for (; i < s.size() && EscapedUnit(s, i, u); i += 7) units.push_back(u);
    AppendUtf16(out, units.data(), units.size());
  }
}

// The text of <t> elements below n, phonetic runs left out. Rich text is
// shallow (si, r, t); deeper nesting is no string of a real workbook and
// would only cost stack.
void CollectText(const pugi::xml_node& n, std::string& out, int depth = 0) {
  // Depth counts from the element passed in: si is 0 and r is 1.
  if (depth > 8) Corrupt();
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    // child_value is the element's first text child. An rPh subtree is skipped as a whole, so its
    // inner t elements add nothing.
    if (Is(c, "t")) AppendUnescaped(out, c.child_value());
    else if (!Is(c, "rPh")) CollectText(c, out, depth + 1);
  }
}

// parse_ws_pcdata_single keeps a whitespace-only text when it is an element's only child, so <t>
// </t> reads " " rather than "".
constexpr unsigned kParse = pugi::parse_default | pugi::parse_ws_pcdata_single;

// ---------------------------------------------------------------- zip

// The library's own opening leaves the file open in a child process; read
// only, as a workbook is.
voidpf ZCALLBACK OpenForReading(voidpf, const void* fileName, int) {
  // The 'e' mode flag sets close-on-exec on the descriptor.
  return std::fopen(static_cast<const char*>(fileName), "rbe");
}

// Owns one unzFile handle from construction to destruction; copying is deleted because the
// destructor closes it.
class Package {
 public:
  explicit Package(const std::string& fileName) {
    zlib_filefunc64_def files;
    fill_fopen64_filefunc(&files);
    files.zopen64_file = OpenForReading;
    zf_ = unzOpen2_64(fileName.c_str(), &files);
    if (!zf_) Corrupt();
    unz_global_info64 gi;
    if (unzGetGlobalInfo64(zf_, &gi) != UNZ_OK) Corrupt();
    // The central directory's entry count is checked before any entry is read.
    if (gi.number_entry > kMaxZipEntries) TooLarge();
  }
  ~Package() {
    if (zf_) unzClose(zf_);
  }
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  // Case sensitivity 2 makes minizip match entry names without regard to case.
  bool Has(const std::string& name) { return unzLocateFile(zf_, name.c_str(), 2) == UNZ_OK; }

  // Feeds the inflated bytes of an entry in chunks; at most limit bytes.
  void Stream(const std::string& name, uint64_t limit,
              const std::function<void(const char*, size_t)>& sink) {
    if (unzLocateFile(zf_, name.c_str(), 2) != UNZ_OK) Corrupt();
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zf_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      Corrupt();
    // The directory's size is only what the archive claims. The running total below enforces the
    // limit on the bytes actually inflated.
    if (info.uncompressed_size > limit) TooLarge();
    if (unzOpenCurrentFile(zf_) != UNZ_OK) Corrupt();
    std::string buf(kChunk, '\0');
    uint64_t total = 0;
    try {
      for (;;) {
        const int n = unzReadCurrentFile(zf_, buf.data(), static_cast<unsigned>(buf.size()));
        if (n < 0) Corrupt();
        if (n == 0) break;
        total += static_cast<unsigned>(n);
        if (total > limit) TooLarge();
        sink(buf.data(), static_cast<size_t>(n));
      }
    } catch (...) {
      unzCloseCurrentFile(zf_);
      throw;
    }
    // Closing after a full read is where minizip checks the CRC.
    if (unzCloseCurrentFile(zf_) != UNZ_OK) Corrupt();  // CRC mismatch among others
  }

  // The whole entry is held in memory; in this file it is used only with kMaxSmallPart.
  std::string Read(const std::string& name, uint64_t limit) {
    std::string out;
    Stream(name, limit, [&](const char* p, size_t n) { out.append(p, n); });
    return out;
  }

 private:
  unzFile zf_ = nullptr;
};

void Parse(pugi::xml_document& doc, const std::string& text) {
  if (!doc.load_buffer(text.data(), text.size(), kParse)) Corrupt();
}

// ---------------------------------------------------------------- streaming

// Cuts a stream of XML into runs of complete <item> elements inside the
// first <container> element and hands each run to a handler as a fragment.
class ElementScanner {
 public:
  using Handler = std::function<void(const char*, size_t)>;
  // buf_ holds the bytes not yet consumed and pos_ is where the next scan starts. inContainer_
  // turns on at the container's start tag, and done_ at its end tag (or a self-closing container).
  // The container and item names are kept as pointers, so they must outlive the scanner; here they
  // are literals. Finish must follow the last Feed.
  ElementScanner(const char* container, const char* item, Handler h)
      : container_(container), item_(item), handler_(std::move(h)) {}

  void Feed(const char* p, size_t n) {
    // Bytes after the container has closed are ignored.
    if (done_) return;
    buf_.append(p, n);
    Scan();
    // The consumed prefix is dropped so buf_ keeps only the unfinished tail. All offsets are
    // relative to buf_, so pos_ restarts at 0.
    if (pos_ > 0) {
      buf_.erase(0, pos_);
      pos_ = 0;
    }
    // What remains is an element still being received, so a tail this large is one oversized
    // element.
    if (buf_.size() > kMaxElementBytes) TooLarge();
  }
  void Finish() {
    if (!done_) Corrupt();  // the part ended inside its data
  }

 private:
  // Finds the '>' that ends the tag at lt and skips any '>' inside quoted attribute values: in <c
  // a="x>y"> it returns the last '>'. Returns npos while the tag is still incomplete in the
  // buffer.
  size_t TagEnd(size_t lt) const {
    char quote = 0;
    for (size_t i = lt + 1; i < buf_.size(); ++i) {
      const char c = buf_[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return i;
      }
    }
    return std::string::npos;
  }

  // Hands [runStart, runEnd) to the handler as one fragment and closes the run. An unopened or
  // empty run is not passed on.
  void Flush(size_t& runStart, size_t runEnd) {
    if (runStart != std::string::npos && runEnd > runStart)
      handler_(buf_.data() + runStart, runEnd - runStart);
    runStart = std::string::npos;
  }

  // A run gathers consecutive complete items. Text between them stays inside the run, because only
  // tags end it.
  void Scan() {
    size_t runStart = std::string::npos, runEnd = 0;
    while (!done_) {
      const size_t lt = buf_.find('<', pos_);
      if (lt == std::string::npos) {
        // With no run open, text with no tag in it is passed over entirely. With a run open, pos_
        // stays at the run's end so the run is flushed below and is not rescanned.
        pos_ = runStart != std::string::npos ? pos_ : buf_.size();
        break;
      }
      // With no run open, pos_ marks this tag. If the tag proves incomplete, the next Feed resumes
      // here.
      if (runStart == std::string::npos) pos_ = lt;
      // Returns 1 when the construct is complete and skipped, 0 when lt does not start it, and -1
      // when more bytes are needed. The -1 case covers a missing close marker and a buffer ending
      // in part of the opener, such as "<!-".
      auto skipTo = [&](const char* open, const char* close) -> int {
        if (buf_.compare(lt, std::strlen(open), open) != 0) {
          // Too short to tell yet?
          if (buf_.size() - lt < std::strlen(open) &&
              std::string_view(open).substr(0, buf_.size() - lt) == buf_.substr(lt))
            return -1;
          return 0;
        }
        const size_t e = buf_.find(close, lt + std::strlen(open));
        if (e == std::string::npos) return -1;
        pos_ = e + std::strlen(close);
        return 1;
      };
      int s = skipTo("<!--", "-->");
      if (s == 0) s = skipTo("<![CDATA[", "]]>");
      if (s == 0) s = skipTo("<?", "?>");
      // The incomplete construct is scanned again from pos_ once more bytes arrive.
      if (s == -1) break;
      if (s == 1) continue;
      const size_t gt = TagEnd(lt);
      if (gt == std::string::npos) break;
      // A closing tag's name starts after "</".
      const bool closing = buf_[lt + 1] == '/';
      size_t nameStart = lt + (closing ? 2 : 1), nameEnd = nameStart;
      while (nameEnd < gt && !std::strchr(" \t\r\n/>", buf_[nameEnd])) ++nameEnd;
      const std::string qname = buf_.substr(nameStart, nameEnd - nameStart);
      const char* local = LocalName(qname.c_str());
      // "<row r=\"3\"/>" has '/' just before '>', so it is complete with no end tag.
      const bool selfClosing = buf_[gt - 1] == '/';
      // Before the container opens, every tag is passed over. The first start tag with the
      // container's local name begins the items; a self-closing container means there are none.
      if (!inContainer_) {
        if (!closing && std::strcmp(local, container_) == 0) {
          if (selfClosing) done_ = true;
          else inContainer_ = true;
        }
        pos_ = gt + 1;
        continue;
      }
      // The container's end tag ends the scan, and Feed ignores everything after it.
      if (closing && std::strcmp(local, container_) == 0) {
        Flush(runStart, runEnd);
        done_ = true;
        pos_ = gt + 1;
        break;
      }
      // A non-self-closing item ends at the first "</" plus its own qualified name after its start
      // tag. If that tag is not buffered yet, the scan waits for more bytes.
      if (!closing && std::strcmp(local, item_) == 0) {
        size_t end = gt + 1;
        if (!selfClosing) {
          const std::string close = "</" + qname;
          const size_t e = buf_.find(close, gt + 1);
          if (e == std::string::npos) break;
          const size_t cgt = buf_.find('>', e);
          if (cgt == std::string::npos) break;
          end = cgt + 1;
        }
        if (runStart == std::string::npos) runStart = lt;
        runEnd = end;
        pos_ = end;
        continue;
      }
      // Anything else inside the container ends a run and is passed over.
      Flush(runStart, runEnd);
      pos_ = gt + 1;
    }
    Flush(runStart, runEnd);
    // pos_ is never left before the end of a run already handed out, so no item is delivered
    // twice.
    if (!done_ && pos_ < runEnd) pos_ = runEnd;
  }

  const char* container_;
  const char* item_;
  Handler handler_;
  std::string buf_;
  size_t pos_ = 0;
  bool inContainer_ = false;
  bool done_ = false;
};

// ---------------------------------------------------------------- paths

std::string DirOf(const std::string& path) {
  // "xl/workbook.xml" gives "xl/", and a name without a slash gives "".
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A relationship target against the folder of its source part.
std::string Resolve(const std::string& baseDir, const std::string& target) {
  // A leading '/' is relative to the package root, so baseDir is ignored. Base "xl/" with
  // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "../docProps/app.xml" gives
  // "docProps/app.xml". A ".." at the root is dropped, as are empty and "." segments, and the
  // result never begins with '/'.
  std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : baseDir + target;
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= makes the loop handle the segment after the last slash.
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    const std::string seg = joined.substr(start, slash - start);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

struct Relation {
  std::string type, target;
};

// Maps each relationship Id to its type and resolved target. A missing rels part gives an empty
// map, external targets are skipped, and with a repeated Id the later one wins.
std::map<std::string, Relation> ReadRelations(Package& pkg, const std::string& relsPath,
                                              const std::string& baseDir) {
  std::map<std::string, Relation> out;
  if (!pkg.Has(relsPath)) return out;
  pugi::xml_document doc;
  Parse(doc, pkg.Read(relsPath, kMaxSmallPart));
  for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
    if (r.type() != pugi::node_element || !Is(r, "Relationship")) continue;
    if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0) continue;
    out[r.attribute("Id").value()] = {r.attribute("Type").value(),
                                     Resolve(baseDir, r.attribute("Target").value())};
  }
  return out;
}

// ---------------------------------------------------------------- workbook

class XlsxWorkbook : public Workbook {
 public:
  XlsxWorkbook(const std::string& fileName, const ReadOptions& o) : pkg_(fileName), options_(o) {
    // This default holds when the package relations name no officeDocument; if several do, the
    // last one in Id order wins.
    std::string wbPath = "xl/workbook.xml";
    for (const auto& [id, rel] : ReadRelations(pkg_, "_rels/.rels", ""))
      if (EndsWith(rel.type, "/officeDocument")) wbPath = rel.target;
    if (!pkg_.Has(wbPath)) Corrupt();
    const std::string wbDir = DirOf(wbPath);
    // For "xl/workbook.xml" this reads "xl/_rels/workbook.xml.rels".
    const auto rels =
        ReadRelations(pkg_, wbDir + "_rels/" + wbPath.substr(wbDir.size()) + ".rels", wbDir);
    pugi::xml_document doc;
    Parse(doc, pkg_.Read(wbPath, kMaxSmallPart));
    const pugi::xml_node wb = doc.document_element();
    const std::string d1904 = Attr(Child(wb, "workbookPr"), "date1904").value();
    date1904_ = d1904 == "1" || d1904 == "true";
    for (pugi::xml_node s = Child(Child(wb, "sheets"), "sheet"); s; s = s.next_sibling()) {
      if (s.type() != pugi::node_element || !Is(s, "sheet")) continue;
      // Attr matches by local name, so "r:id" is found as "id". Sheets whose relation is missing
      // or is not a worksheet are skipped, so sheet indexes count worksheets only.
      auto it = rels.find(Attr(s, "id").value());
      if (it == rels.end() || !EndsWith(it->second.type, "/worksheet")) continue;
      sheets_.push_back({s.attribute("name").value(), it->second.target});
    }
    // The map iterates in Id order, so for each type the relation with the greatest Id wins.
    for (const auto& [id, rel] : rels) {
      if (EndsWith(rel.type, "/sharedStrings")) sstPath_ = rel.target;
      if (EndsWith(rel.type, "/styles")) stylesPath_ = rel.target;
    }
  }

  size_t SheetCount() const override { return sheets_.size(); }
  // An index out of range gives an empty name instead of throwing.
  std::string SheetName(size_t i) const override { return i < sheets_.size() ? sheets_[i].name : ""; }

  Worksheet ReadSheet(size_t index) override {
    if (index >= sheets_.size()) Corrupt();
    // Styles must be loaded before any cell, because AddCell reads styles_ for number formats and
    // dates.
    LoadStyles();
    Worksheet ws;
    // The shared strings open the sheet's own texts; inline texts follow.
    LoadSharedStrings(ws.strings_);
    // This bounds the indexes of t="s" cells; inline texts are added after these entries.
    sstCount_ = ws.strings_.size();
    ws.name_ = sheets_[index].name;
    ws.formats_ = styles_.Codes();
    uint32_t nextRow = 0;  // 0-based index of a row without "r"
    ElementScanner scanner("sheetData", "row", [&](const char* p, size_t n) {
      pugi::xml_document frag;
      if (!frag.load_buffer(p, n, kParse | pugi::parse_fragment)) Corrupt();
      for (pugi::xml_node row = frag.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element || !Is(row, "row")) continue;
        // A row without "r" follows the previous row, starting from row 0.
        uint32_t r = nextRow;
        if (pugi::xml_attribute ra = row.attribute("r")) {
          const unsigned long long v = ra.as_ullong(0);
          if (v < 1 || v > 1048576) Corrupt();
          r = static_cast<uint32_t>(v - 1);
        }
        nextRow = r + 1;
        // Column numbering restarts with each row. A cell without "r" takes the previous cell's
        // column plus one.
        int64_t nextCol = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
          if (c.type() != pugi::node_element || !Is(c, "c")) continue;
          uint32_t col = static_cast<uint32_t>(nextCol);
          uint32_t cellRow = r;
          // A cell reference also sets the row, so "B7" gives row 6 and column 1 even inside a row
          // whose own "r" differs.
          if (pugi::xml_attribute ref = c.attribute("r")) ParseRef(ref.value(), cellRow, col);
          if (col >= 16384) Corrupt();
          nextCol = int64_t(col) + 1;
          AddCell(ws, c, cellRow, col);
        }
      }
    });
    // The sheet part may inflate to options_.maxPartBytes. A StopReading ends the stream early,
    // and ws.Finish still runs on the cells kept.
    try {
      pkg_.Stream(sheets_[index].path, options_.maxPartBytes,
                  [&](const char* p, size_t n) { scanner.Feed(p, n); });
      scanner.Finish();
    } catch (const StopReading&) {
    }
    ws.Finish();
    return ws;
  }

 private:
  struct SheetRef {
    std::string name, path;
  };

  // "AB12" gives c = 1*26 + 2 = 28 and r = 12, so col 27 and row 11. Only uppercase letters are
  // read, and '$' only between letters and digits. Each step checks the bound so the value cannot
  // overflow, and any other leftover character is Corrupt.
  static void ParseRef(const char* ref, uint32_t& row, uint32_t& col) {
    uint64_t c = 0, r = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z') {
      c = c * 26 + uint64_t(*p - 'A' + 1);
      if (c > 16384) Corrupt();
      ++p;
    }
    if (*p == '$') ++p;
    while (*p >= '0' && *p <= '9') {
      r = r * 10 + uint64_t(*p - '0');
      if (r > 1048576) Corrupt();
      ++p;
    }
    if (c == 0 || r == 0 || *p) Corrupt();
    col = static_cast<uint32_t>(c - 1);
    row = static_cast<uint32_t>(r - 1);
  }

  // Cells with no value return before NoteUsed and are not recorded. Text and error cells carry a
  // text-pool index, and number and date cells a format index (0 when the style is unknown).
  void AddCell(Worksheet& ws, const pugi::xml_node& c, uint32_t row, uint32_t col) {
    const std::string t = c.attribute("t").value();
    const pugi::xml_node v = Child(c, "v");
    Worksheet::Cell cell{Worksheet::Key(row, col), 0.0, 0, CellKind::Text};
    std::string text;
    uint32_t sharedIndex = UINT32_MAX;
    if (t == "s") {
      if (!v) return;
      const unsigned long long i = v.text().as_ullong(~0ull);
      if (i >= sstCount_) Corrupt();
      // An empty shared string gives no cell, as an empty value does.
      if (ws.strings_[i].empty()) return;
      sharedIndex = static_cast<uint32_t>(i);
    } else if (t == "inlineStr") {
      if (pugi::xml_node is = Child(c, "is")) CollectText(is, text);
      else AppendUnescaped(text, v.child_value());
      if (text.empty()) return;
    } else if (t == "str") {
      AppendUnescaped(text, v.child_value());
      if (text.empty()) return;
    } else if (t == "d") {
      // A "d" value keeps its date text as written and is stored as Text.
      text = v.child_value();
      if (text.empty()) return;
    } else if (t == "e") {
      text = v.child_value();
      if (text.empty()) return;
      cell.kind = CellKind::Error;
    } else if (t == "b") {
      if (!v) return;
      cell.kind = CellKind::Boolean;
      // Any nonzero integer reads as true, stored as 1.
      cell.number = v.text().as_int() != 0 ? 1 : 0;
    } else {
      const char* s = v.child_value();
      if (!*s) return;  // a formatted blank cell holds nothing
      const char* end = s + std::strlen(s);
      while (end > s && (end[-1] == ' ' || end[-1] == '\n' || end[-1] == '\r')) --end;
      const char* begin = s;
      if (*begin == '+') ++begin;
      auto res = std::from_chars(begin, end, cell.number);
      if (res.ec != std::errc() || res.ptr != end) Corrupt();
      cell.kind = CellKind::Number;
      const unsigned long long xf = c.attribute("s").as_ullong(0);
      if (xf < styles_.Styles()) {
        cell.index = styles_.Format(xf);
        if (styles_.IsDate(xf)) {
          cell.kind = CellKind::DateTime;
          // Adding 1462 days turns a 1904-system serial into a 1900-system one, so 1904 serial 0
          // becomes 1462.
          if (date1904_) cell.number += 1462;
        }
      }
    }
    // A cell past the row limit is not stored, but its row still goes to NoteUsed before reading
    // stops.
    if (row > options_.rowLimit) {
      ws.NoteUsed(row);
      throw StopReading{};
    }
    ws.NoteUsed(row);
    // Columns past options_.maxColumns are dropped, yet their row still counts as used.
    if (col >= options_.maxColumns) return;
    if (ws.cells_.size() >= options_.maxCells) TooLarge();
    // Shared texts reuse their pool index; every other text is appended, within the pool's byte
    // limit.
    if (sharedIndex != UINT32_MAX) {
      cell.index = sharedIndex;
    } else if (cell.kind == CellKind::Text || cell.kind == CellKind::Error) {
      if (ws.strings_.bytes() + text.size() > options_.maxPartBytes) TooLarge();
      cell.index = ws.strings_.Add(text);
    }
    ws.cells_.push_back(cell);
  }

  void LoadStyles() {
    // Loaded at most once per workbook; later ReadSheet calls reuse styles_.
    if (stylesLoaded_) return;
    stylesLoaded_ = true;
    if (stylesPath_.empty() || !pkg_.Has(stylesPath_)) return;
    pugi::xml_document doc;
    Parse(doc, pkg_.Read(stylesPath_, kMaxSmallPart));
    const pugi::xml_node ss = doc.document_element();
    std::map<uint32_t, std::string> custom;
    for (pugi::xml_node f = Child(Child(ss, "numFmts"), "numFmt"); f; f = f.next_sibling())
      if (f.type() == pugi::node_element && Is(f, "numFmt"))
        custom[f.attribute("numFmtId").as_uint()] = f.attribute("formatCode").value();
    // Each xf, in cellXfs order, becomes the style whose index a cell's "s" attribute names. Its
    // code comes from a custom numFmt with the same id, or else from the built-in code for that
    // id.
    for (pugi::xml_node x = Child(Child(ss, "cellXfs"), "xf"); x; x = x.next_sibling()) {
      if (x.type() != pugi::node_element || !Is(x, "xf")) continue;
      const uint32_t id = x.attribute("numFmtId").as_uint(0);
      auto it = custom.find(id);
      styles_.Add(id, it != custom.end() ? it->second : BuiltinFormatCode(id));
      if (styles_.Styles() > 65536) TooLarge();
    }
  }

  // Each si becomes one pool entry in document order, so its position is the index a t="s" cell
  // uses. Without the part the pool stays empty, and any t="s" cell is then Corrupt.
  void LoadSharedStrings(TextPool& out) {
    if (sstPath_.empty() || !pkg_.Has(sstPath_)) return;
    ElementScanner scanner("sst", "si", [&](const char* p, size_t n) {
      pugi::xml_document frag;
      if (!frag.load_buffer(p, n, kParse | pugi::parse_fragment)) Corrupt();
      for (pugi::xml_node si = frag.first_child(); si; si = si.next_sibling()) {
        if (si.type() != pugi::node_element || !Is(si, "si")) continue;
        std::string text;
        CollectText(si, text);
        if (out.size() >= options_.maxCells || out.bytes() + text.size() > options_.maxPartBytes)
          TooLarge();
        out.Add(text);
      }
    });
    pkg_.Stream(sstPath_, options_.maxPartBytes,
                [&](const char* p, size_t n) { scanner.Feed(p, n); });
    scanner.Finish();
  }

  Package pkg_;
  ReadOptions options_;
  bool date1904_ = false;
  std::vector<SheetRef> sheets_;
  std::string sstPath_, stylesPath_;
  bool stylesLoaded_ = false;
  StyleFormats styles_;
  size_t sstCount_ = 0;  // shared strings at the head of the sheet's texts
};

}  // namespace

// The constructor reads the package and workbook relations and the workbook part, so those errors
// throw here. Sheets are read later through ReadSheet.
std::unique_ptr<Workbook> OpenXlsx(const std::string& fileName, const ReadOptions& options) {
  return std::make_unique<XlsxWorkbook>(fileName, options);
}

}  // namespace spreadsheet
