// The report layer on a small template of its own: bands per record and per
// page, values and columns in texts, paper codes, orientation, page lists,
// rendering to a PDF file and lines fitted to their box.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <memory>

#include "TestSupport.h"
#include "os/Files.h"
#include "report/Report.h"

namespace {

using report::TReport;
using report::ViewClass;

void EnsureApp() {
  static int argc = 1;
  static char name[] = "report_tests";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);  // lives to the end of the process
  }
}

// A header band per page, a master band per record; a picture named in
// another letter case than the program fills, a line and two texts.
const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Proba">
  <page paper="9" orientation="portrait" marginTop="10">
    <band name="PageHeader1" type="pageheader" top="0" height="30"/>
    <memo name="Naslov" left="10" top="5" width="300" height="20" size="10">ZAGLAVLJE</memo>
    <band name="MasterData1" type="masterdata" dataset="frDBDataSetNalog" top="40" height="300"/>
    <memo name="Platilac" left="20" top="50" width="300" height="40">[Upit."platilac"]</memo>
    <memo name="Iznos" left="400" top="50" width="200" height="20" align="right">=[UPIT."IZNOS"]</memo>
    <memo name="Datum" left="400" top="80" width="200" height="20">[datum:date]|[mod_1:nz]|[hitno:x]</memo>
    <memo name="Spoj" left="400" top="110" width="200" height="20">[join("; "; datum:date; hitno:x; mod_1)]</memo>
    <line name="Line1" left="0" top="330" width="700" height="0" dashed="1"/>
    <picture name="ipsqrpicture" left="600" top="100" width="80" height="80"/>
    <memo name="Izvan" left="0" top="900" width="100" height="20">VAN TRAKE</memo>
  </page>
</report>)";

struct ReportTemplate : ::testing::Test {
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::OpenDb> db;
  std::unique_ptr<db::Query> q;
  TReport r;

  void SetUp() override {
    EnsureApp();
    testing_support::CreateDatabase(dir.file("baza.db"));
    db = std::make_unique<testing_support::OpenDb>(dir.file("baza.db"));
    for (int i = 1; i <= 5; ++i)
      db->exec("INSERT INTO nalozi (id, platilac, iznos, mod_1, hitno, datum) VALUES (" +
               std::to_string(i) + ", 'Platilac " + std::to_string(i) + "\r\nUlica " +
               std::to_string(i) + "\r\n', " + std::to_string(i * 100) + ".25, " +
               (i == 1 ? "0" : "NULL") + ", " + (i == 2 ? "1" : "0") + ", " +
               (i == 1 ? "2461025.5" : "NULL") + ")");
    q = std::make_unique<db::Query>(db->tr);
    q->SQL.Add("select * from nalozi S where id in (1,2,3,4,5)");
    q->Open();
    r.LoadFromText(kTemplate);
    r.SetDataset(q.get());
  }

  std::vector<QString> Texts(int page, const std::string& view) const {
    std::vector<QString> out;
    for (const auto& it : r.PreparedPages().at(page).items)
      if (it.style->name == view) out.push_back(it.text);
    return out;
  }
};

TEST_F(ReportTemplate, MasterBandPerRecordHeaderPerPage) {
  ASSERT_TRUE(r.PrepareReport());
  // A4 is 1123 high: header at 10..40, then bands of 300 at 40, 340, 640.
  ASSERT_EQ(r.PreparedPageCount(), 2);
  EXPECT_EQ(Texts(0, "Naslov"), std::vector<QString>{"ZAGLAVLJE"});
  EXPECT_EQ(Texts(1, "Naslov"), std::vector<QString>{"ZAGLAVLJE"});
  EXPECT_EQ(Texts(0, "Platilac"), (std::vector<QString>{"Platilac 1\nUlica 1\n", "Platilac 2\nUlica 2\n",
                                                        "Platilac 3\nUlica 3\n"}));
  EXPECT_EQ(Texts(1, "Platilac").size(), 2u);
  EXPECT_TRUE(Texts(0, "Izvan").empty());  // outside every band: never printed
  double tops[3];
  int n = 0;
  for (const auto& it : r.PreparedPages()[0].items)
    if (it.style->name == "Line1") tops[n++] = it.top;
  ASSERT_EQ(n, 3);
  EXPECT_EQ(tops[0], 40 + 290);
  EXPECT_EQ(tops[1], 340 + 290);
  EXPECT_EQ(tops[2], 640 + 290);
  // The query is back on its first row for the next preparation.
  EXPECT_EQ(q->RecNo(), 0u);
  ASSERT_TRUE(r.PrepareReport());
  EXPECT_EQ(r.PreparedPageCount(), 2);
}

TEST_F(ReportTemplate, BandTallerThanPageTakesAPageOfItsOwn) {
  r.FirstPage().FindObject("MasterData1")->height = r.FirstPage().Height() - 10;
  ASSERT_TRUE(r.PrepareReport());
  EXPECT_EQ(r.PreparedPageCount(), 5);
  r.FirstPage().FindObject("MasterData1")->height = 344;
  r.FirstPage().marginTop = 20;
  ASSERT_TRUE(r.PrepareReport());
  EXPECT_EQ(r.PreparedPageCount(), 2);  // 20 + 30 + 3 * 344 <= 1123
}

TEST_F(ReportTemplate, ValuesColumnsAndFormats) {
  std::vector<std::string> asked;
  r.OnGetValue = [&](const std::string& name, report::TValue& v) {
    asked.push_back(name);
    if (name == "UPIT.\"IZNOS\"") v.SetMoney(q->FieldByName("iznos").AsInteger() * 100 + 25);
  };
  r.FormatMoney = [](int64_t cents) { return "M" + std::to_string(cents); };
  std::vector<std::string> begun;
  r.OnBeginBand = [&](report::TBand& b) { begun.push_back(b.view->name); };
  ASSERT_TRUE(r.PrepareReport());
  EXPECT_EQ(Texts(0, "Iznos")[0], "=M10025");
  EXPECT_EQ(Texts(0, "Datum")[0], "16.12.2025.||");
  EXPECT_EQ(Texts(0, "Datum")[1], "||X");
  // Joined: only the values that are there, the separator between two.
  EXPECT_EQ(Texts(0, "Spoj"), (std::vector<QString>{"16.12.2025.; 0", "X", ""}));
  EXPECT_EQ(begun, (std::vector<std::string>{"PageHeader1", "MasterData1", "MasterData1", "MasterData1",
                                             "PageHeader1", "MasterData1", "MasterData1"}));
  EXPECT_EQ(asked[0], "Upit.\"platilac\"");
}

TEST_F(ReportTemplate, PictureLeftEmptyAndHiddenViews) {
  r.FirstPage().FindObject("Line1")->visible = false;
  ASSERT_TRUE(r.PrepareReport());
  for (const auto& it : r.PreparedPages()[0].items) {
    EXPECT_NE(it.style->name, "Line1");
    EXPECT_NE(it.cls, ViewClass::Picture);  // no picture was given to it
  }
  EXPECT_EQ(r.FirstPage().FindObject("IpsQrPicture"), nullptr);  // names: exact case
  ASSERT_NE(r.FirstPage().FindObject("ipsqrpicture"), nullptr);
}

TEST(Report, PaperCodesAndOrientation) {
  EnsureApp();
  report::TPage p;
  struct Case {
    int code;
    QPageLayout::Orientation o;
    int w, h;  // units, 96 per inch
  } cases[] = {
      {9, QPageLayout::Portrait, 794, 1123},   // A4 210 x 297 mm
      {9, QPageLayout::Landscape, 1123, 794},
      {27, QPageLayout::Landscape, 831, 416},  // DL envelope 110 x 220 mm
      {50, QPageLayout::Portrait, 912, 1152},  // Letter Extra 9.5 x 12 in
      {77, QPageLayout::Portrait, 794, 1123},  // A4 rotated: the same paper
  };
  for (const auto& c : cases) {
    p.ChangePaper(c.code, 0, 0, c.o);
    EXPECT_EQ(p.PaperCode(), c.code);
    EXPECT_EQ(p.Width(), c.w) << c.code;
    EXPECT_EQ(p.Height(), c.h) << c.code;
  }
  EXPECT_EQ(report::PaperSizeOfCode(9).id(), QPageSize::A4);
  EXPECT_EQ(report::PaperSizeOfCode(27).id(), QPageSize::EnvelopeDL);
  EXPECT_EQ(report::PaperSizeOfCode(50).id(), QPageSize::LetterExtra);
  // Every code of the paper list (0..47 and 50..118 by position) has a size.
  for (int code = 1; code <= 118; ++code) {
    if (code == 48 || code == 49) continue;
    EXPECT_TRUE(report::PaperSizeOfCode(code).isValid()) << code;
  }
  // Code 0 keeps the size the page has.
  p.ChangePaper(0, 0, 0, QPageLayout::Portrait);
  EXPECT_EQ(p.PaperCode(), 77);
}

TEST(Report, PageLists) {
  using V = std::vector<int>;
  EXPECT_EQ(report::ParsePageList("1-3", 5), (V{1, 2, 3}));
  EXPECT_EQ(report::ParsePageList("1,3", 5), (V{1, 3}));
  EXPECT_EQ(report::ParsePageList(" 4 - ; 2", 5), (V{4, 5, 2}));
  EXPECT_EQ(report::ParsePageList("", 2), (V{1, 2}));
  EXPECT_EQ(report::ParsePageList("0-9", 2), (V{1, 2}));
  EXPECT_EQ(report::ParsePageList("x,2", 3), (V{2}));
}

TEST_F(ReportTemplate, PdfHoldsChosenPagesAndCopies) {
  ASSERT_TRUE(r.PrepareReport());
  const std::string pdf = dir.file("out.pdf");
  report::PrintPrepared(r, "", pdf, "2", 3);
  EXPECT_EQ(testing_support::PdfPageCount(pdf), 3);
  const std::string txt = dir.file("out.txt");
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
  const std::string text = os::ReadFile(txt);
  EXPECT_NE(text.find("Platilac 4"), std::string::npos);
  EXPECT_EQ(text.find("Platilac 1"), std::string::npos);
  EXPECT_THROW(report::PrintPrepared(r, "NemaTakvog", "", "1", 1), report::EReport);
}

// A box of three lines at 9 pt: a line that fits, one a little too wide
// (whole, smaller), one far too wide (cut at the right edge at the smallest
// size) and a fourth line below the box (left out). Each line stays on a line
// of its own, every word inside the box.
TEST(Report, FittedLinesStayInsideTheirBox) {
  EnsureApp();
  testing_support::TempDir dir;
  TReport r;
  r.LoadFromText(R"(<report><page paper="9">
    <band name="MasterData1" type="masterdata" top="0" height="200"/>
    <memo name="Kutija" left="100" top="50" width="200" height="50" size="9" frame="1" fitLines="1"
      minSize="6">[platilac]</memo></page></report>)");
  testing_support::CreateDatabase(dir.file("baza.db"));
  testing_support::OpenDb db(dir.file("baza.db"));
  const std::vector<std::string> lines = {
      "Kratak red", "Nešto duži red koji baš ne staje ceo",
      "Veoma dugačak red teksta koji ni najmanjom veličinom slova ne može da stane u kutiju", "Četvrti red"};
  db.exec("INSERT INTO nalozi (id, platilac) VALUES (1, '" + lines[0] + "\r\n" + lines[1] + "\r\n" +
          lines[2] + "\r\n" + lines[3] + "')");
  db::Query q(db.tr);
  q.SQL.Add("select * from nalozi S where id in (1)");
  q.Open();
  r.SetDataset(&q);
  ASSERT_TRUE(r.PrepareReport());
  const std::string pdf = dir.file("kutija.pdf");
  report::PrintPrepared(r, "", pdf, "1", 1);
  // The box in points, inside its frame.
  const double k = 0.75, left = 100 * k + 0.5, top = 50 * k + 0.5, right = 300 * k - 0.5,
               bottom = 100 * k - 0.5;
  const auto found =
      testing_support::PdfLinesIn(testing_support::PdfWords(pdf, 1), 0, 0, 1000, 1000);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(testing_support::LineText(found[0]), lines[0]);
  EXPECT_EQ(testing_support::LineText(found[1]), lines[1]);
  const std::string cut = testing_support::LineText(found[2]);
  EXPECT_EQ(lines[2].rfind(cut, 0), 0u) << cut;
  EXPECT_GT(cut.size(), 30u) << cut;
  EXPECT_LT(cut.size(), lines[2].size()) << cut;
  const auto height = [&found](size_t i) { return found[i].front().yMax - found[i].front().yMin; };
  EXPECT_LT(height(1), height(0) - 0.5);                 // smaller
  EXPECT_NEAR(height(2), height(0) * 6 / 9, 0.05);       // the smallest size
  for (const auto& line : found)
    for (const auto& w : line) {
      EXPECT_GE(w.xMin, left) << w.text;
      EXPECT_LE(w.xMax, right) << w.text;
      EXPECT_GE(w.yMin, top) << w.text;
      EXPECT_LE(w.yMax, bottom) << w.text;
    }
}

TEST_F(ReportTemplate, PreviewImageFollowsZoom) {
  ASSERT_TRUE(r.PrepareReport());
  const QImage a = report::RenderPageImage(r.PreparedPages()[0], 1.0);
  const QImage b = report::RenderPageImage(r.PreparedPages()[0], 0.5);
  EXPECT_EQ(a.width(), 794);
  EXPECT_EQ(b.width(), 397);
  // The dashed line at 330 is drawn dark somewhere along it.
  int dark = 0;
  for (int x = 0; x < 700; ++x) dark += qGray(a.pixel(x, 330)) < 128;
  EXPECT_GT(dark, 200);
  EXPECT_LT(dark, 650);
}

}  // namespace
