// Spreadsheet exchange: importing a 100,000-row order workbook (.xlsx) and a
// 65,000-row one (.xls), reading and validating plus inserting; writing
// 65,000 orders to .xls. Run one benchmark per process to read its peak
// memory (the counter peak_rss_MB is the process's high-water mark).
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <minizip/zip.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "ExcelImport.h"
#include "XlsExport.h"
#include "db/Sql.h"
#include "os/Files.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/XlsWriter.h"

namespace {

// Rows of the big workbooks: .xlsx as large as an import takes, .xls near
// its format's limit.
const int kXlsxRows = BenchSize(100000, 200);
// Both counts are 200 in the small run. Import and Read expect exactly this many orders, while the
// sheet has one more row for the header.
const int kXlsRows = BenchSize(65000, 200);

// /proc/self/status gives the value in kB, and dividing by 1024 gives MB; for example, "VmHWM:
// 204800 kB" gives 200. stod skips the leading blanks and stops at " kB". Returns 0 when no line
// starts with key.
double StatusMb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
  return 0;
}
// VmHWM is the peak resident size since the process started or since ResetPeakRss.
double PeakRssMb() { return StatusMb("VmHWM:"); }

// Starts the high-water mark afresh, so that it shows the measured work and
// not the making of the test data.
void ResetPeakRss() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

// mkdtemp replaces the XXXXXX in place with a unique name and creates the folder, which is why the
// buffer is a non-const string. The result ends with a slash.
std::string TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "duvadiz-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  return tmpl + "/";
}

// A new baza<n>.db holding the schema only, so each import iteration starts from an empty table.
std::string NewDatabase(const std::string& folder, int n) {
  const std::string path = folder + "baza" + std::to_string(n) + ".db";
  sqlite3* h = nullptr;
  sqlite3_open(path.c_str(), &h);
  const std::string schema = os::ReadFile(DUVADIZ_SCHEMA_FILE);
  sqlite3_exec(h, schema.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(h);
  return path;
}

// Texts of one order row, A to S; J, L, N and Q are numbers.
std::string Text(int row, int col) {
  // Columns are 0-based, from A = 0 to S = 18. Columns 5 and 17 fall to the empty default and get
  // no cell, while 9, 11, 13 and 16 are written as numbers in data rows.
  switch (col) {
    case 0: return "Platilac " + std::to_string(row) + " d.o.o.";
    case 1: return "Bulevar kralja Aleksandra " + std::to_string(row % 300);
    case 2: return "11000 Beograd";
    case 3: return "Promet robe i usluga";
    case 4: return "račun br. " + std::to_string(row);
    case 6: return "Primalac " + std::to_string(row % 500);
    case 7: return "Ulica 2";
    case 8: return "18000 Niš";
    case 10: return "RSD";
    case 12: return "160-0000000123456-54";
    case 14: return "97-" + std::to_string(row);
    case 15: return "205-0000009876543-79";
    case 18: return "Beograd";
    default: return "";
  }
}
// Column 16 is a number column with no case here, so it is written as 0. The amount for row 250 is
// 250 / 100.0 + 1 = 3.5.
double Number(int row, int col) {
  switch (col) {
    case 9: return 221;
    case 11: return (row % 1000000) / 100.0 + 1;
    case 13: return 97;
    default: return 0;
  }
}
// Decides whether a cell in a data row is written as a number. Row 0, the header, is text in every
// column.
bool IsNumberColumn(int col) { return col == 9 || col == 11 || col == 13 || col == 16; }

// An .xlsx as spreadsheet programs write it: texts in the shared strings.
void WriteOrdersXlsx(const std::string& path, int orders) {
  // The whole sheet and the string table are built as strings in memory before zipping.
  // ResetPeakRss runs after this, because Xlsx100k is evaluated as an argument before Import or
  // Read starts.
  std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  std::string sst;
  int strings = 0;
  // A single letter covers only columns A to Z, which is enough for the 19 columns used here.
  auto col = [](int c) { return std::string(1, char('A' + c)); };
  // r runs up to orders inclusive. Row 0 is the header, so the sheet has orders + 1 rows, numbered
  // from 1 in the XML.
  for (int r = 0; r <= orders; ++r) {
    sheet += "<row r=\"" + std::to_string(r + 1) + "\">";
    for (int c = 0; c < 19; ++c) {
      const std::string ref = col(c) + std::to_string(r + 1);
      if (r > 0 && IsNumberColumn(c)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", Number(r, c));
        sheet += "<c r=\"" + ref + "\"><v>" + buf + "</v></c>";
        continue;
      }
      const std::string t = r == 0 ? "Kolona " + col(c) : Text(r, c);
      // Empty texts are skipped, so those columns have no cell at all.
      if (t.empty()) continue;
      // Every text gets its own shared-string entry, even repeats such as the city line. That
      // makes count equal uniqueCount and makes strings++ the entry's index.
      sst += "<si><t>" + t + "</t></si>";
      sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(strings++) + "</v></c>";
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
        std::to_string(strings) + "\" uniqueCount=\"" + std::to_string(strings) + "\">" + sst + "</sst>";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  // The package holds content types, the root relationship to the workbook, the workbook with one
  // sheet, the workbook's relationships to the sheet and the shared strings, and then those two
  // parts.
  const std::pair<std::string, std::string> entries[] = {
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
       "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + ct + "sheet.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + ct + "worksheet+xml\"/>"
       "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ct + "sharedStrings+xml\"/>"
       "</Types>"},
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
       "</Relationships>"},
      {"xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
           rel.substr(0, rel.size() - 1) +
           "\"><sheets><sheet name=\"Nalozi\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
       "</Relationships>"},
      {"xl/sharedStrings.xml", sst},
      {"xl/worksheets/sheet1.xml", sheet},
  };
  // Each entry is deflated at level 6. The zeroed zip_fileinfo leaves dates and attributes empty.
  zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
    zipWriteInFileInZip(z, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(z);
  }
  zipClose(z, nullptr);
}

// Writes the same rows through the program's own .xls writer. Here every header cell reads
// "Kolona", while the .xlsx names each column.
void WriteOrdersXlsFile(const std::string& path, int orders) {
  spreadsheet::XlsWriter w("Nalozi");
  for (int r = 0; r <= orders; ++r)
    for (int c = 0; c < 19; ++c) {
      if (r > 0 && IsNumberColumn(c)) {
        w.WriteNumber(uint32_t(r), uint16_t(c), Number(r, c));
        continue;
      }
      const std::string t = r == 0 ? "Kolona" : Text(r, c);
      if (!t.empty()) w.WriteText(uint32_t(r), uint16_t(c), t);
    }
  w.SaveToFile(path);
}

// Each iteration gets a new database, connection and transaction outside the timing, so only
// reading plus inserting is timed. expected excludes the header row, and any other count marks the
// run as errored.
void Import(benchmark::State& state, const std::string& file, int expected) {
  const std::string folder = TempFolder();
  int n = 0;
  // Reset once before the loop, so peak_rss_MB is the highest point over every iteration,
  // including the untimed setup between them.
  ResetPeakRss();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dbPath = NewDatabase(folder, n++);
    db::Connection conn;
    conn.DatabaseName = dbPath;
    conn.Open();
    db::Transaction tr(conn);
    state.ResumeTiming();
    ExcelImport::TImportRows rows;
    // These arguments are the same as in Read, so the two benchmarks differ only by the insert.
    ExcelImport::ReadImportRows(rows, file, true, true, false, 1);
    const int32_t count = ExcelImport::InsertImportRows(conn, tr, rows, true, 1);
    if (count != expected) state.SkipWithError("wrong row count");
    state.PauseTiming();
    // The connection is closed before its file is removed.
    conn.Close();
    std::filesystem::remove(dbPath);
    state.ResumeTiming();
  }
  state.counters["rows"] = expected;
  state.counters["peak_rss_MB"] = PeakRssMb();
  std::filesystem::remove_all(folder);
}

// A workbook made once per run and removed at exit; with the environment
// variable DUVADIZ_BENCH_WORKBOOKS naming a folder, it is made and kept
// there instead (to time another program on the same file).
struct Workbook {
  // Members initialize in declaration order: keep first, then folder, which reads it. Reordering
  // these members would make folder read keep before it is set.
  std::string keep = os::GetEnv("DUVADIZ_BENCH_WORKBOOKS");
  std::string folder = keep.empty() ? TempFolder() : os::IncludeTrailingDelimiter(keep);
  std::string file;
  // Only a temporary folder is removed at exit. A kept folder and its workbook stay.
  ~Workbook() {
    if (keep.empty()) std::filesystem::remove_all(folder);
  }
};

// The static Workbook is made on the first call, and an empty file field means the workbook is not
// yet written. The workbook is written once per process, even into a kept folder.
const std::string& Xlsx100k() {
  static Workbook wb;
  if (wb.file.empty()) {
    wb.file = wb.folder + "nalozi.xlsx";
    WriteOrdersXlsx(wb.file, kXlsxRows);
  }
  return wb.file;
}
// This has its own static, separate from Xlsx100k, so each format gets its own folder.
const std::string& Xls65k() {
  static Workbook wb;
  if (wb.file.empty()) {
    wb.file = wb.folder + "nalozi.xls";
    WriteOrdersXlsFile(wb.file, kXlsRows);
  }
  return wb.file;
}

// Reading and validating alone, without the database.
void Read(benchmark::State& state, const std::string& file, size_t expected) {
  ResetPeakRss();
  for (auto _ : state) {
    ExcelImport::TImportRows rows;
    ExcelImport::ReadImportRows(rows, file, true, true, false, 1);
    if (rows.size() != expected) state.SkipWithError("wrong row count");
  }
  // kIsIterationInvariantRate turns expected rows per iteration into rows per second, and kInvert
  // turns that into seconds per row. For example, 2 s for 100,000 rows shows 2e-05.
  state.counters["s_per_row"] = benchmark::Counter(
      double(expected), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_rss_MB"] = PeakRssMb();
}

// The workbook reader alone: the first sheet's cells and their display texts.
void ReadSheet(benchmark::State& state, const std::string& file, size_t rows) {
  ResetPeakRss();
  size_t cells = 0;
  for (auto _ : state) {
    // The workbook is opened and its first sheet read on every iteration, so both are timed.
    const spreadsheet::Worksheet ws = spreadsheet::Workbook::Open(file)->ReadSheet(0);
    size_t bytes = 0;
    // Every cell of columns A to S up to the last used row is rendered, empty ones included.
    // DoNotOptimize on the total length keeps the rendering from being dropped.
    for (uint32_t r = 0; r <= ws.LastUsedRow(); ++r)
      for (uint32_t c = 0; c < 19; ++c) bytes += ws.DisplayText(r, c).size();
    benchmark::DoNotOptimize(bytes);
    // Only the last iteration's cell count reaches the counter.
    cells = ws.CellCount();
    // The time per row is measured over the rows the sheet has.
    if (ws.LastUsedRow() + 1 != rows) state.SkipWithError("wrong row count");
  }
  state.counters["cells"] = double(cells);
  state.counters["s_per_row"] = benchmark::Counter(
      double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_rss_MB"] = PeakRssMb();
}

void BM_ImportXlsx100k(benchmark::State& state) { Import(state, Xlsx100k(), kXlsxRows); }
// Each of these benchmarks runs exactly three iterations, with no minimum time.
BENCHMARK(BM_ImportXlsx100k)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_ReadXlsx100k(benchmark::State& state) { Read(state, Xlsx100k(), kXlsxRows); }
BENCHMARK(BM_ReadXlsx100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The row count here is kXlsxRows + 1, because the sheet reader counts the header row, while
// Import and Read count only orders.
void BM_ReadSheetXlsx100k(benchmark::State& state) { ReadSheet(state, Xlsx100k(), kXlsxRows + 1); }
BENCHMARK(BM_ReadSheetXlsx100k)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_ReadSheetXls65k(benchmark::State& state) { ReadSheet(state, Xls65k(), kXlsRows + 1); }
BENCHMARK(BM_ReadSheetXls65k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportXls65k(benchmark::State& state) { Import(state, Xls65k(), kXlsRows); }
BENCHMARK(BM_ImportXls65k)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_ReadXls65k(benchmark::State& state) { Read(state, Xls65k(), kXlsRows); }
BENCHMARK(BM_ReadXls65k)->Unit(benchmark::kMillisecond)->Iterations(3);

// One recursive SQL statement fills kXlsRows orders; for example, order 250 gets amount 250 /
// 100.0 + 1 = 3.5. The query over all rows then stays open as the writer's input.
void BM_WriteOrdersXls65k(benchmark::State& state) {
  const std::string folder = TempFolder();
  db::Connection conn;
  conn.DatabaseName = NewDatabase(folder, 0);
  conn.Open();
  db::Transaction tr(conn);
  db::Execute(tr,
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                  std::to_string(kXlsRows) + ") "
              "INSERT INTO nalozi (id_vrste,platilac,primalac,sif_pl,opis,valuta,iznos,mod_1,poz_1,"
              "rn_pl,mod_2,poz_2,rn_pr,mesto) SELECT 1, 'Platilac ' || i || ' d.o.o.' || char(13,10) "
              "|| 'Bulevar ' || (i % 300) || char(13,10) || '11000 Beograd' || char(13,10), "
              "'Primalac ' || (i % 500) || char(13,10,13,10) || 'Niš' || char(13,10), 221, "
              "'Promet robe' || char(13,10) || 'račun ' || i || char(13,10,13,10), 'RSD', "
              "i / 100.0 + 1, 97, '97-' || i, '160-0000000123456-54', 0, '', "
              "'205-0000009876543-79', 'Beograd' FROM n");
  // The commit keeps tr usable, and the query below runs on it.
  tr.CommitRetaining();
  db::Query q(tr);
  q.SQL.Add("SELECT * FROM nalozi ORDER BY id");
  q.Open();
  const std::string file = folder + "lista.xls";
  // The query is already open when the peak is reset, so peak_rss_MB includes what it holds;
  // subtracting query_rss_MB leaves the writer's share.
  ResetPeakRss();
  // What the open query already holds, before the writer starts.
  state.counters["query_rss_MB"] = StatusMb("VmRSS:");
  // Every iteration rewrites the same file, so bytes is the size of the last write.
  for (auto _ : state) XlsExport::WriteOrdersXls(q, file);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  state.counters["peak_rss_MB"] = PeakRssMb();
  q.Close();
  conn.Close();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteOrdersXls65k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
