// Laser printing of 1,000 transfer orders with NBS IPS QR codes: the report
// prepared and rendered to PDF (one order per page), beside the same order
// texts drawn straight onto a PDF without the report layer and without QR;
// and the preview's first page for 1,000 orders. Peak memory as a counter.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "IpsQr.h"
#include "LaserPrint.h"
#include "Money.h"
#include "os/Files.h"
#include "printpreview1.h"

namespace {

// Number of orders inserted into the database; BM_ReportToPdf also reports it as the page count.
const int kOrders = BenchSize(1000, 3);

// Owns a temporary directory holding a SQLite database of kOrders orders, and an open query over
// all of them that every benchmark here reads.
struct Orders {
  std::string dir;
  db::Connection conn;
  std::unique_ptr<db::Transaction> tr;
  std::unique_ptr<db::Query> q;

  Orders() {
    // mkdtemp rewrites the XXXXXX suffix in place, so it needs the mutable buffer of tmpl; on
    // failure it throws before anything is written.
    std::string tmpl = (std::filesystem::temp_directory_path() / "duvadiz-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    dir = tmpl + "/";
    sqlite3* h = nullptr;
    sqlite3_open((dir + "baza.db").c_str(), &h);
    // The schema and all inserts go into one script, and BEGIN/COMMIT make the inserts commit
    // together. Row i gets id i, amount i.5 and the text 'Račun za vodu i' (i=3 gives 3.5). Each
    // char(13,10) joins the payer and recipient lines with CRLF.
    std::string sql = os::ReadFile(DUVADIZ_SCHEMA_FILE) + ";BEGIN;";
    for (int i = 1; i <= kOrders; ++i)
      sql += "INSERT INTO nalozi (id, id_vrste, platilac, primalac, sif_pl, opis, valuta, iznos, rn_pl, "
             "mod_2, poz_2, rn_pr, mesto, datum, d_valute, hitno) VALUES (" + std::to_string(i) +
             ", 1, 'Firma " + std::to_string(i) + " d.o.o.'||char(13,10)||'Kneza Miloša 1'||char(13,10)||"
             "'11000 Beograd', 'JP Vodovod'||char(13,10)||'Bulevar 1'||char(13,10)||'21000 Novi Sad', 289, "
             "'Račun za vodu " + std::to_string(i) + "', 'RSD', " + std::to_string(i) +
             ".5, '160-0000000123456-12', 97, '51-1234567', '123-1234-76', 'Beograd', 2461390.5, "
             "2461391.5, 0);";
    sql += "COMMIT;";
    sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
    // The raw handle is closed before db::Connection opens the same file.
    sqlite3_close(h);
    conn.DatabaseName = dir + "baza.db";
    conn.Open();
    // The transaction is built on the opened connection and the query on the transaction. The
    // query stays open for the benchmarks, with alias S over every row.
    tr = std::make_unique<db::Transaction>(conn);
    q = std::make_unique<db::Query>(*tr);
    q->SQL.Add("select * from nalozi S");
    q->Open();
  }
  ~Orders() {
    // The query is dropped before the connection closes. remove_all then deletes the database and
    // any PDF written into the directory.
    q.reset();
    conn.Close();
    std::filesystem::remove_all(dir);
  }
};

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is the peak of the
  // whole process, so earlier benchmarks in the same run count toward it.
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// Shared layout options with the QR on; Prepared copies them and changes only ipsQr.
const laser::TLaserOptions kOptions{.kind = 0, .paperPosition = 27, .orientation = 0, .layout = 0,
                                    .marginTop = 30, .marginLeft = 40, .ipsQr = true};

// Loads the laser layout, binds it to the query, builds the QR pictures and then prepares. A
// failed preparation throws, so a broken report is never timed as a success.
void Prepared(report::TReport& r, db::Query& q, bool qr = true) {
  laser::TLaserOptions o = kOptions;
  o.ipsQr = qr;
  laser::LoadLaserReport(r, DUVADIZ_RESOURCES_DIR, o);
  laser::BindReport(r, q, o);
  laser::PrepareQrPictures(q, o);  // as the laser steps do before preparing
  if (!r.PrepareReport()) throw std::runtime_error("prepare");
}

// Argument qr is 1 or 0. prepare_ms is the mean time of construction plus preparation only, while
// the benchmark's own time also includes PrintPrepared writing the PDF.
void BM_ReportToPdf(benchmark::State& state) {
  SetNumberSeparators({".", ","});
  Orders orders;
  const std::string pdf = orders.dir + "out.pdf";
  const bool qr = state.range(0) != 0;
  double prepareMs = 0;
  for (auto _ : state) {
    IpsQr::ClearQrCache();  // every run encodes every code
    const auto t0 = std::chrono::steady_clock::now();
    report::TReport r;
    Prepared(r, *orders.q, qr);
    prepareMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Each iteration overwrites the same out.pdf, so pdf_MB measures the file from the last run.
    report::PrintPrepared(r, "", pdf, "", 1);
  }
  state.counters["prepare_ms"] = prepareMs / static_cast<double>(state.iterations());
  // pages is kOrders itself, not a count taken from the PDF.
  state.counters["pages"] = kOrders;
  state.counters["pdf_MB"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1e6;
  state.counters["peak_MB"] = PeakMegabytes();
}

// The comparison: the same texts straight onto a PDF, no report, no QR.
void BM_PlainTextsToPdf(benchmark::State& state) {
  SetNumberSeparators({".", ","});
  Orders orders;
  const std::string pdf = orders.dir + "plain.pdf";
  for (auto _ : state) {
    // A new printer in each iteration, so each run writes a complete fresh PDF.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::EnvelopeDL));
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter p(&printer);
    QFont f("DejaVu Sans");
    f.setPointSizeF(9);
    p.setFont(QFont(f, &printer));
    // s scales 96-dpi coordinates to the printer's logical dpi. At 1200 dpi, s is 12.5 and the
    // first box starts at x=700, y=500.
    const double s = printer.logicalDpiX() / 96.0;
    bool first = true;
    for (orders.q->First(); !orders.q->Eof(); orders.q->Next()) {
      // A new page goes between orders but not before the first one, so N orders give N pages.
      if (!first) printer.newPage();
      first = false;
      int y = 40;
      // Eight fields per order, each wrapped into a 356 by 60 box, with y running 40, 80, … 320.
      for (const char* c : {"platilac", "opis", "primalac", "rn_pl", "rn_pr", "poz_2", "mesto", "iznos"}) {
        p.drawText(QRectF(56 * s, y * s, 356 * s, 60 * s), Qt::TextWordWrap,
                   QString::fromStdString(orders.q->FieldByName(c).AsString()));
        y += 40;
      }
    }
  }
  state.counters["peak_MB"] = PeakMegabytes();
}

// From the prepared report to the preview's first page on screen: the
// preparation again (the preview shows a fresh one), the dialog, its layout
// and the first paint.
void BM_PreviewFirstPage(benchmark::State& state) {
  SetNumberSeparators({".", ","});
  Orders orders;
  report::TReport r;
  IpsQr::ClearQrCache();
  // Prepared once outside the loop, so the load, the binding and the QR pictures are not timed.
  // Each iteration then prepares again, as the preview does.
  Prepared(r, *orders.q);  // the preparation before the preview (step 9)
  for (auto _ : state) {
    if (!r.PrepareReport()) throw std::runtime_error("prepare");
    TPrintPreview preview;
    preview.frPreview1->SetReport(&r);
    // Showing the dialog and processing events lays it out and paints it. The grab forces the
    // viewport to render, and DoNotOptimize keeps that work.
    preview.show();
    QApplication::processEvents();
    const QImage shot = preview.frPreview1->viewport()->grab().toImage();
    benchmark::DoNotOptimize(shot.width());
    // Throws when nothing was painted, so an empty preview is not counted as a first page.
    if (preview.frPreview1->PagesPainted() < 1) throw std::runtime_error("no page painted");
  }
  state.counters["pages"] = r.PreparedPageCount();
}

// Runs with qr=1 and then qr=0, three fixed iterations each.
BENCHMARK(BM_ReportToPdf)->ArgName("qr")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainTextsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Uses the offscreen platform unless one is already set. The QApplication must exist before any
  // benchmark creates printers or widgets.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
