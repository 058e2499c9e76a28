// Laser printing: the template fitted to the options (on a small template of
// its own), and both forms printed to PDF for real orders, read back with
// pdftotext (texts, and where the words of the boxes and the place and date
// lie) and, rasterised at 300 dpi, their QR codes with zbar.
#include <gtest/gtest.h>
#include <zbar.h>

#include <QImage>
#include <cstdio>
#include <memory>

#include "IpsQr.h"
#include "LaserPrint.h"
#include "Money.h"
#include "PrintingTestSupport.h"
#include "os/Files.h"

namespace {

using report::TReport;
using report::ViewClass;

// A minimal template with the names the layout code looks for: the band, a memo writing the amount
// variable in capitals, a dashed line, a plain picture, and a lower-case "ipsqrpicture" that must
// not take the QR code.
const char* kSmall = R"(<report>
  <page paper="9" marginTop="5">
    <band name="MasterData1" type="masterdata" top="20" height="200"/>
    <memo name="Iznos" left="10" top="30" width="200" height="20">[UPIT."IZNOS"]</memo>
    <line name="Line1" left="0" top="210" width="700" height="0" dashed="1"/>
    <picture name="Slika" left="300" top="30" width="50" height="50"/>
    <picture name="ipsqrpicture" left="400" top="30" width="50" height="50"/>
  </page>
</report>)";

using testing_support::PdfPageCount;
using testing_support::ShellOutput;

// Every QR symbol zbar finds on the picture, as raw bytes.
std::vector<std::string> DecodeAll(const QImage& picture) {
  // Copied row by row over the image width, because a QImage row can be padded past its width
  // while zbar's Y800 buffer must be tight.
  const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
  std::vector<uint8_t> data(static_cast<size_t>(gray.width()) * gray.height());
  for (int y = 0; y < gray.height(); ++y)
    std::copy_n(gray.constScanLine(y), gray.width(), data.begin() + static_cast<ptrdiff_t>(y) * gray.width());
  zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);
  zbar::zbar_image_t* image = zbar::zbar_image_create();
  zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(image, static_cast<unsigned>(gray.width()), static_cast<unsigned>(gray.height()));
  zbar::zbar_image_set_data(image, data.data(), data.size(), nullptr);
  std::vector<std::string> found;
  // Unlike the single-symbol decoder, every symbol is collected: with several orders on a page,
  // one picture carries several codes.
  if (zbar::zbar_scan_image(scanner, image) > 0)
    for (auto* s = zbar::zbar_image_first_symbol(image); s; s = zbar::zbar_symbol_next(s))
      found.emplace_back(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
  zbar::zbar_image_destroy(image);
  zbar::zbar_image_scanner_destroy(scanner);
  return found;
}

// To look at the forms: DUVADIZ_KEEP_PDF=<folder> keeps a copy of the file.
void KeepToLookAt(const std::string& pdf, const std::string& name) {
  // Unset or empty, nothing is copied.
  if (const std::string keep = os::GetEnv("DUVADIZ_KEEP_PDF"); !keep.empty())
    os::WriteFile(os::IncludeTrailingDelimiter(keep) + name, os::ReadFile(pdf));
}

// A prepared item's rectangle in points, the unit of pdftotext's boxes.
struct PtRect {
  double left, top, right, bottom;
};
// The first prepared item whose style has the view's name, converted from report units to points
// by 72 / kUnitsPerInch; when none is found, the test fails and an all-zero rectangle comes back.
PtRect ItemRect(const TReport& r, int page, const std::string& view) {
  for (const auto& it : r.PreparedPages().at(page).items)
    if (it.style->name == view) {
      const double k = 72.0 / report::kUnitsPerInch;
      return {it.left * k, it.top * k, (it.left + it.width) * k, (it.top + it.height) * k};
    }
  ADD_FAILURE() << "no item " << view;
  return {};
}

// Printed with the QR code off, one order per page.
std::string PrintOrders(TReport& r, db::Query& q, int kind, const std::string& pdf) {
  // Only the form kind is set; every other option keeps its default.
  const laser::TLaserOptions o{.kind = kind};
  laser::LoadLaserReport(r, DUVADIZ_OUT_DIR, o);
  laser::BindReport(r, q, o);
  // An empty path when preparation fails.
  if (!r.PrepareReport()) return "";
  report::PrintPrepared(r, "", pdf, "", 1);
  KeepToLookAt(pdf, os::ExtractFileName(pdf) + "-" + std::to_string(kind) + ".pdf");
  return pdf;
}

struct Orders {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::OpenDb> db;
  std::unique_ptr<db::Query> q;
  // kindId 1 makes transfer orders, any other value cash-payment orders; each gets the same three
  // rows.
  explicit Orders(int kindId) {
    testing_support::CreateDatabase(dir.file("baza.db"));
    db = std::make_unique<testing_support::OpenDb>(dir.file("baza.db"));
    // Transfer orders keep the recipient's account in rn_pr, cash-payment
    // orders in rn_pl.
    const bool transfer = kindId == 1;
    const std::string acc = transfer ? "rn_pr" : "rn_pl";
    const std::string mod = transfer ? "mod_2" : "mod_1";
    const std::string poz = transfer ? "poz_2" : "poz_1";
    // Transfer orders also fill the payer's account, which the PDF test looks for.
    const std::string other = transfer ? ", rn_pl" : "";
    const std::string otherValue = transfer ? ", '160-0000000123456-12'" : "";
    auto insert = [&](int id, const std::string& platilac, const std::string& primalac,
                      const std::string& opis, double iznos, int sif, const std::string& account,
                      int model, const std::string& ref, int hitno) {
      db::Query ins(db->tr);
      ins.SQL.Add("INSERT INTO nalozi (id, id_vrste, platilac, primalac, opis, valuta, iznos, sif_pl, " +
                  acc + ", " + mod + ", " + poz + other +
                  ", mesto, datum, d_valute, hitno) VALUES (:id, :k, :pl, :pr, :op, 'RSD', :iz, :sif, :acc, "
                  ":mod, :poz" + otherValue + ", 'Beograd', 2461390.5, 2461391.5, :h)");
      ins.ParamByName("id").SetInteger(id);
      ins.ParamByName("k").SetInteger(kindId);
      ins.ParamByName("pl").SetText(platilac);
      ins.ParamByName("pr").SetText(primalac);
      ins.ParamByName("op").SetText(opis);
      ins.ParamByName("iz").SetFloat(iznos);
      ins.ParamByName("sif").SetInteger(sif);
      ins.ParamByName("acc").SetText(account);
      ins.ParamByName("mod").SetInteger(model);
      ins.ParamByName("poz").SetText(ref);
      ins.ParamByName("h").SetInteger(hitno);
      ins.ExecSQL();
    };
    // Both codes have three digits starting with 1 or 2, so every row also passes the QR
    // payment-code rule.
    const int code = transfer ? 289 : 189;
    // Row 1 is the IPS example, row 2 Cyrillic with model 0 and no reference, row 3 Latin letters
    // with diacritics and an amount of 0.1, printed as "0,10".
    insert(1, "Firma d.o.o.\r\nUlica 2\r\n21000 Novi Sad\r\n", "JP Vodovod\r\nBulevar 1\r\n11000 Beograd\r\n",
           "Račun za vodu\r\n\r\n\r\n", 1234.5, code, "123-1234-76", 97, "51-1234567", 1);
    insert(2, "Ђорђе Ђукић\r\nШабачка 5\r\n11000 Београд\r\n",
           "ЈП Електропривреда Србије\r\nЦара Лазара 12\r\n21000 Нови Сад\r\n",
           "Уплата за струју децембар\r\n\r\n\r\n", 987654.32, code, "840-0000000321654-25", 0, "", 0);
    insert(3, "Žarko Čađenović preduzetnik\r\nKneza Miloša 101/3\r\n18000 Niš\r\n",
           "Ćirić i sinovi d.o.o.\r\nBulevar oslobođenja 44\r\n24000 Subotica\r\n",
           "Faktura br. 2026-12/45\r\nza decembar\r\n\r\n", 0.1, code, "123-1234-76", 0,
           "2026-12-45", 0);
    q = std::make_unique<db::Query>(db->tr);
    q->SQL.Add("select * from nalozi S where id in (1,2,3)");
    q->Open();
  }
};

// Drawing needs the Qt application; the separators give amounts such as "1.234,50" and are reset
// after each test so other tests keep the defaults.
struct Laser : ::testing::Test {
  void SetUp() override {
    printing_test::EnsureGuiApp();
    SetNumberSeparators({".", ","});
  }
  void TearDown() override { ResetNumberSeparators(); }
};

// Width and height are in report units, and the paper code can differ from the requested position:
// 48 gives 50. Layout 0 is one order per page with a band 10 shorter than the page, 1123 - 10 =
// 1113, so three pages. Layout 1 uses fixed bands of 344: 1123 holds three (1032) for one page,
// 912 only two for two pages.
TEST_F(Laser, LayoutOfTheOptions) {
  Orders orders(1);
  struct Case {
    laser::TLaserOptions o;
    int code, width, height, band, pages;
  } cases[] = {
      // One order per page: the band is the page less 10 high.
      {{.kind = 0, .paperPosition = 9, .orientation = 1, .layout = 0, .marginTop = 30}, 9, 794, 1123, 1113, 3},
      {{.kind = 0, .paperPosition = 9, .orientation = 0, .layout = 0}, 9, 1123, 794, 784, 3},
      {{.kind = 0, .paperPosition = 27, .orientation = 0, .layout = 0}, 27, 831, 416, 406, 3},
      // Several: 344 high, as many as fit.
      {{.kind = 0, .paperPosition = 9, .orientation = 1, .layout = 1, .marginTop = 20}, 9, 794, 1123, 344, 1},
      {{.kind = 0, .paperPosition = 48, .orientation = 0, .layout = 1, .marginTop = 20}, 50, 1152, 912, 344, 2},
  };
  for (const auto& c : cases) {
    TReport r;
    r.LoadFromText(kSmall);
    laser::ApplyLaserLayout(r, c.o);
    laser::BindReport(r, *orders.q, c.o);
    const report::TPage& p = r.FirstPage();
    EXPECT_EQ(p.PaperCode(), c.code);
    EXPECT_EQ(p.Width(), c.width);
    EXPECT_EQ(p.Height(), c.height);
    EXPECT_EQ(p.FindObject("MasterData1")->height, c.band);
    // The template's own top margin of 5 plus the option's.
    EXPECT_EQ(p.marginTop, 5 + c.o.marginTop);
    ASSERT_TRUE(r.PrepareReport());
    EXPECT_EQ(r.PreparedPageCount(), c.pages) << c.code << " " << c.o.layout;
  }
}

TEST_F(Laser, LeftOffsetCutLineAmountAndQrViews) {
  Orders orders(1);
  const laser::TLaserOptions o{.kind = 0, .paperPosition = 9, .orientation = 1, .layout = 1, .marginLeft = 40, .cutLine = false, .ipsQr = true};
  TReport r;
  r.LoadFromText(kSmall);
  laser::ApplyLaserLayout(r, o);
  const report::TPage& p = r.FirstPage();
  // Memos move by the left margin, 10 + 40 = 50; the cut line starts at the margin and is hidden
  // because cutLine is off.
  EXPECT_EQ(p.FindObject("Iznos")->left, 50);
  EXPECT_EQ(p.FindObject("Line1")->left, 40);
  EXPECT_FALSE(p.FindObject("Line1")->visible);
  EXPECT_EQ(p.FindObject("Slika")->left, 300);  // pictures and bands stay
  EXPECT_EQ(p.FindObject("MasterData1")->left, 0);
  const report::TView* qr = p.FindObject("IpsQrPicture");
  ASSERT_NE(qr, nullptr);
  // The QR picture stands 632 right of the left margin.
  EXPECT_EQ(qr->left, 40 + 632);
  EXPECT_EQ(qr->top, 282);
  EXPECT_EQ(qr->width, 82);
  EXPECT_EQ(p.FindObject("IpsQrCaption"), nullptr);  // only on the cash-payment order

  laser::BindReport(r, *orders.q, o);
  ASSERT_TRUE(r.PrepareReport());
  std::vector<QString> amounts;
  int qrPictures = 0;
  for (const auto& it : r.PreparedPages()[0].items) {
    if (it.style->name == "Iznos") amounts.push_back(it.text);
    if (it.cls == ViewClass::Picture) {
      // Every prepared picture must be the added QR view, so neither Slika nor the lower-case
      // "ipsqrpicture" yields one; three orders give three.
      EXPECT_EQ(it.style->name, "IpsQrPicture");  // "ipsqrpicture" stays empty
      ++qrPictures;
    }
  }
  // The template writes the amount variable in capitals: still answered.
  EXPECT_EQ(amounts, (std::vector<QString>{"1.234,50", "987.654,32", "0,10"}));
  EXPECT_EQ(qrPictures, 3);

  // The cash-payment order: picture at 606/201, caption above it.
  TReport u;
  u.LoadFromText(kSmall);
  // Only kind, left margin and QR are set.
  laser::ApplyLaserLayout(u, {.kind = 1, .marginLeft = 10, .ipsQr = true});
  const report::TView* pic = u.FirstPage().FindObject("IpsQrPicture");
  const report::TView* cap = u.FirstPage().FindObject("IpsQrCaption");
  ASSERT_TRUE(pic && cap);
  EXPECT_EQ(std::vector<int>({pic->left, pic->top, pic->width, pic->height}),
            std::vector<int>({616, 201, 124, 124}));
  EXPECT_EQ(std::vector<int>({cap->left, cap->top, cap->width, cap->height}),
            std::vector<int>({616, 185, 124, 14}));
  EXPECT_EQ(cap->text, "NBS IPS QR");
}

// Both forms, printed to PDF: pages, texts and the QR codes read back.
TEST_F(Laser, FormsToPdfCarryTheFieldsAndReadableCodes) {
  // kind 0 is the transfer form over transfer rows (kindId 1); the expected payloads come from the
  // builders on the same rows the report prints.
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    Orders orders(kind + 1);
    std::vector<std::string> payloads;
    for (orders.q->First(); !orders.q->Eof(); orders.q->Next())
      payloads.push_back(kind == 0 ? IpsQr::BuildIpsQrPayloadPrenos(*orders.q)
                                   : IpsQr::BuildIpsQrPayloadUplata(*orders.q));
    for (const int layout : {0, 1}) {
      SCOPED_TRACE(layout);
      laser::TLaserOptions o{.kind = kind, .layout = layout, .ipsQr = true};
      // The comma operator keeps all three assignments inside each branch.
      if (layout == 0) o.marginTop = 30, o.marginLeft = 40, o.cutLine = false;
      else o.paperPosition = 9, o.orientation = 1, o.marginTop = 20, o.marginLeft = 0, o.cutLine = true;
      TReport r;
      laser::LoadLaserReport(r, DUVADIZ_OUT_DIR, o);
      laser::BindReport(r, *orders.q, o);
      ASSERT_TRUE(r.PrepareReport());
      const std::string pdf = orders.dir.file("form.pdf");
      report::PrintPrepared(r, "", pdf, "1-" + std::to_string(r.PreparedPageCount()), 1);
      // Layout 0 puts one order per page; layout 1 all three on one page.
      ASSERT_EQ(PdfPageCount(pdf), layout == 0 ? 3 : 1);
      KeepToLookAt(pdf, "form-" + std::to_string(kind) + "-" + std::to_string(layout) + ".pdf");

      const std::string text = ShellOutput("pdftotext -layout '" + pdf + "' -");
      for (const char* field :
           {kind == 0 ? "NALOG ZA PRENOS" : "NALOG ZA UPLATU", "Firma d.o.o.", "21000 Novi Sad",
            "JP Vodovod", "Ђорђе Ђукић", "ЈП Електропривреда Србије", "Цара Лазара 12",
            "Žarko Čađenović preduzetnik", "Bulevar oslobođenja 44", "Faktura br. 2026-12/45",
            "za decembar", "Račun za vodu", "1.234,50", "987.654,32", "0,10", "123-1234-76",
            "840-0000000321654-25", "51-1234567", "2026-12-45", "Beograd, 16.12.2026.",
            "17.12.2026.", "NBS IPS QR"}) {
        // The caption is only on the cash-payment form.
        if (kind == 0 && std::string(field) == "NBS IPS QR") continue;
        EXPECT_NE(text.find(field), std::string::npos) << field;
      }
      if (kind == 0) {
        // Only transfer rows hold the payer's account.
        EXPECT_NE(text.find("160-0000000123456-12"), std::string::npos);
      }

      std::vector<std::string> decoded;
      // The loop below reads pages under pdftoppm's names page-<n>.png in the order's folder.
      ShellOutput("pdftoppm -r 300 -png '" + pdf + "' '" + orders.dir.file("page") + "'");
      for (int page = 1; page <= PdfPageCount(pdf); ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "page-%d.png", page);
        const QImage img(QString::fromStdString(orders.dir.file(name)));
        ASSERT_FALSE(img.isNull()) << name;
        for (auto& d : DecodeAll(img)) decoded.push_back(d);
      }
      // Both lists are sorted because the order zbar reports codes in is not fixed; the comparison
      // counts each payload once per printed code.
      std::sort(decoded.begin(), decoded.end());
      std::vector<std::string> expected = payloads;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(decoded, expected);
    }
  }
}

// Lines the order editor takes that are wider than the party and purpose
// boxes: each stays on its own line inside its box, whole at a smaller size
// or, when even the smallest size is too wide, cut at the right edge.
TEST_F(Laser, BoxLinesStayOnTheirLinesInsideTheBox) {
  using testing_support::PdfLinesIn;
  // Only the recipient's first line is too wide even at the smallest size; it must be a start of
  // the line, longer than 50 bytes and shorter than the whole.
  struct Box {
    const char* view;
    const char* column;
    std::vector<std::string> lines;
    std::vector<bool> whole;
  } boxes[] = {
      {"Platilac", "platilac",
       {"Preduzeće za proizvodnju i promet građevinskog materijala d.o.o.",
        "Bulevar kralja Aleksandra 123/4", "11000 Beograd"},
       {true, true, true}},
      {"Svrha", "opis",
       {"Plaćanje po računu broj 2026-12-0001 od 01.12.2026. godine",
        "za isporučenu robu prema ugovoru broj 15/2026 i aneksu 2",
        "i troškove prevoza do skladišta kupca u Zrenjaninu"},
       {true, true, true}},
      {"Primalac", "primalac",
       {"Javno komunalno preduzeće Gradska čistoća i zelenilo, Radna jedinica za odvoz otpada "
        "i održavanje javnih površina",
        "Cara Dušana 1", "23000 Zrenjanin"},
       {false, true, true}},
  };
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    printing_test::OrderDb order;
    // Only the columns the form needs; each box column then gets its three lines joined by CRLF.
    order.Set({{"id_vrste", db::Value::Integer(kind + 1)}, {"valuta", db::Value::Text("RSD")},
               {"iznos", db::Value::Real(1500)}, {"mesto", db::Value::Text("Beograd")}});
    for (const Box& b : boxes)
      order.Set({{b.column, db::Value::Text(b.lines[0] + "\r\n" + b.lines[1] + "\r\n" + b.lines[2] + "\r\n")}});
    // Reopens order.query so the report reads the values just set.
    order.Row();
    TReport r;
    const std::string pdf = PrintOrders(r, *order.query, kind, order.dir.file("boxes.pdf"));
    ASSERT_EQ(testing_support::PdfPageCount(pdf), 1);
    const auto words = testing_support::PdfWords(pdf, 1);
    auto heightOf = [](const std::vector<testing_support::PdfWord>& line) {
      return line.front().yMax - line.front().yMin;
    };
    // Taken from the first box's short third line and then used as the full size for every box.
    double fullHeight = 0;  // of a short line, at the box's own size
    for (const Box& b : boxes) {
      SCOPED_TRACE(b.view);
      const report::TView& view = *r.FirstPage().FindObject(b.view);
      EXPECT_TRUE(view.fitLines);
      // Inside the frame's inner edge; read from a wider area that reaches
      // neither the labels above and below nor the right column.
      PtRect box = ItemRect(r, 0, b.view);
      // Half a point in from the frame's edge; the reading area reaches 2 above, 6 below and 10 to
      // the right, so words spilling out are still found and then fail the bounds checks.
      box.left += 0.5, box.top += 0.5, box.right -= 0.5, box.bottom -= 0.5;
      const auto lines = PdfLinesIn(words, box.left, box.top - 2, box.right + 10, box.bottom + 6);
      ASSERT_EQ(lines.size(), 3u);
      if (fullHeight == 0) fullHeight = heightOf(lines[2]);
      for (size_t i = 0; i < 3; ++i) {
        const std::string text = testing_support::LineText(lines[i]);
        if (b.whole[i]) {
          EXPECT_EQ(text, b.lines[i]);
        } else {
          // rfind at position 0 returns 0 only when text is a prefix of the full line.
          EXPECT_EQ(b.lines[i].rfind(text, 0), 0u) << text;  // its start
          EXPECT_GT(text.size(), 50u) << text;
          EXPECT_LT(text.size(), b.lines[i].size()) << text;
        }
        for (const auto& w : lines[i]) {
          EXPECT_GE(w.xMin, box.left) << w.text;
          EXPECT_LE(w.xMax, box.right) << w.text;
          EXPECT_GE(w.yMin, box.top) << w.text;
          EXPECT_LE(w.yMax, box.bottom) << w.text;
        }
        // Readable: never below the box's smallest size.
        EXPECT_GE(heightOf(lines[i]), fullHeight * view.minFontSize / view.fontSize - 0.05) << text;
        EXPECT_LE(heightOf(lines[i]), fullHeight + 0.05) << text;
      }
    }
  }
}

// The place and date of issue: the comma stands only between two texts.
TEST_F(Laser, PlaceAndDateJoinedByACommaOnlyWhenBothAreThere) {
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    testing_support::TempDir dir;
    testing_support::CreateDatabase(dir.file("baza.db"));
    testing_support::OpenDb db(dir.file("baza.db"));
    // A place of only blanks counts as missing, so with no date it prints nothing; with one of the
    // two, that one stands alone without a comma.
    const char* rows[][2] = {{"'Beograd'", "2461390.5"}, {"''", "2461390.5"}, {"NULL", "2461390.5"},
                             {"'Beograd'", "NULL"},      {"''", "NULL"},      {"'  '", "NULL"}};
    const char* expected[] = {"Beograd, 16.12.2026.", "16.12.2026.", "16.12.2026.", "Beograd", "", ""};
    for (int i = 0; i < 6; ++i)
      db.exec("INSERT INTO nalozi (id, id_vrste, valuta, iznos, mesto, datum) VALUES (" +
              std::to_string(i + 1) + ", " + std::to_string(kind + 1) + ", 'RSD', 10, " + rows[i][0] +
              ", " + rows[i][1] + ")");
    db::Query q(db.tr);
    q.SQL.Add("select * from nalozi S where id in (1,2,3,4,5,6) order by id");
    q.Open();
    TReport r;
    const std::string pdf = PrintOrders(r, q, kind, dir.file("mesto.pdf"));
    ASSERT_EQ(testing_support::PdfPageCount(pdf), 6);
    // One order per page, in id order, so page i shows row i.
    for (int page = 0; page < 6; ++page) {
      SCOPED_TRACE(page);
      const PtRect box = ItemRect(r, page, "MestoDatum");
      const auto lines = testing_support::PdfLinesIn(testing_support::PdfWords(pdf, page + 1), box.left,
                                                     box.top, box.right, box.bottom);
      // No words in the box must match an expected empty text.
      EXPECT_EQ(lines.empty() ? "" : testing_support::LineText(lines[0]), expected[page]);
      EXPECT_LE(lines.size(), 1u);
    }
  }
}

}  // namespace
