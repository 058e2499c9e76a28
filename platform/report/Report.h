#pragma once
// Our report layer for the laser forms: a template (our plain XML) of pages,
// bands and views; a layout step the caller does through the setters (paper,
// band height, offsets, added views); a prepare step that walks the bound
// query and gives pages of placed items; a render step onto any paint device
// (printer, PDF, preview image).
//
// Units: every position and size of a template, a view, a page and a placed
// item is in report units of 1/96 inch (0.2646 mm), measured from the paper's
// top left corner. Font sizes are in points.
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/Sql.h"

class QPagedPaintDevice;
class QPainter;

namespace report {

inline constexpr double kUnitsPerInch = 96.0;

class EReport : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ViewClass { Band, Line, Memo, Picture };
enum class BandType { PageHeader, MasterData, PageFooter };

class TView {
 public:
  std::string name;
  ViewClass cls = ViewClass::Memo;
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;

  // Memo: text with [expressions], font, alignment, frame. An expression is
  // a column (`Upit."mesto"`, `mesto`) or a value the report asks for, with an
  // optional format after a colon (`:date`, `:x`, `:nz`); `join("sep"; a; b)`
  // gives the values that are not blank, with sep only between two of them.
  QString text;
  QString fontName = "DejaVu Sans";
  double fontSize = 8;
  bool bold = false;
  bool italic = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap = true;
  // Each line of the text on a line of its own, never wrapped: a line wider
  // than the box is drawn at a smaller size, down to minFontSize, and what is
  // still too wide is cut at the box's right edge; lines that would pass the
  // box's bottom are left out. Every line keeps the place it has at fontSize.
  bool fitLines = false;
  double minFontSize = 6;
  bool frame = false;      // a box around the memo
  double frameWidth = 1;   // pen width of frame or line
  bool dashed = false;     // line view: dashed
  int gray = 0;            // 0 black .. 255 white: text, frame and line colour
  int fill = -1;           // memo background grey, -1 none

  // Picture.
  QImage picture;
  bool stretched = true;
  bool keepAspect = true;

  // Band.
  BandType bandType = BandType::MasterData;
  std::string dataset;
};

// What a band holds while it is printed: its own view and the views within
// its area, in template order. Handlers may change them (a picture, a text).
struct TBand {
  TView* view = nullptr;
  BandType type = BandType::MasterData;
  std::vector<TView*> views;
};

class TPage {
 public:
  // Paper: a Windows paper code (0 keeps the current size) and orientation.
  // Width and height other than 0 give a custom size in report units.
  void ChangePaper(int paperCode, int width, int height, QPageLayout::Orientation orientation);
  const QPageSize& PageSize() const { return size_; }
  QPageLayout::Orientation Orientation() const { return orientation_; }
  int PaperCode() const { return paperCode_; }
  // Page width and height in units, oriented.
  int Width() const;
  int Height() const;

  int marginTop = 0;
  int marginBottom = 0;

  // The views in template order; bands are views of class Band.
  std::vector<std::unique_ptr<TView>>& Views() { return views_; }
  const std::vector<std::unique_ptr<TView>>& Views() const { return views_; }
  // Exact name, letter case counts; null when there is none.
  TView* FindObject(const std::string& name) const;
  TView& AddView(ViewClass cls, const std::string& name);

 private:
  QPageSize size_{QPageSize::A4};
  QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
  int paperCode_ = 9;
  std::vector<std::unique_ptr<TView>> views_;
};

// The page size of a Windows paper code (the DMPAPER numbers of the options'
// paper list, 1 to 118); an invalid QPageSize for an unknown code.
QPageSize PaperSizeOfCode(int paperCode);

// One drawn thing of a prepared page, in units on the page.
struct TPlacedItem {
  ViewClass cls = ViewClass::Memo;
  double left = 0, top = 0, width = 0, height = 0;
  QString text;
  const TView* style = nullptr;  // font, alignment, frame and colour of the view
  QImage picture;
};

struct TPreparedPage {
  QPageSize size;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  std::vector<TPlacedItem> items;
};

// A value asked for by a memo's [expression]. Left at None, the expression is
// read as a column of the bound query.
struct TValue {
  enum class Kind { None, Text, Money };
  Kind kind = Kind::None;
  std::string text;
  int64_t cents = 0;
  void SetText(std::string t) { kind = Kind::Text; text = std::move(t); }
  void SetMoney(int64_t c) { kind = Kind::Money; cents = c; }
};

class TReport {
 public:
  // Replaces everything with the template file's pages. EReport when the file
  // is missing or not a template.
  void LoadFromFile(const std::string& path);
  void LoadFromText(const std::string& xml);

  std::vector<std::unique_ptr<TPage>>& Pages() { return pages_; }
  TPage& FirstPage();

  std::string title = "Izveštaj";

  // The query the master data band walks; not owned.
  void SetDataset(db::Query* query) { dataset_ = query; }
  db::Query* Dataset() const { return dataset_; }

  // Events while preparing.
  std::function<void(const std::string& name, TValue& value)> OnGetValue;
  std::function<void(TBand& band)> OnBeginBand;
  std::function<void(TBand& band)> OnEndBand;
  // How money values are written; "1234.50" when unset.
  std::function<std::string(int64_t cents)> FormatMoney;

  // Builds the pages from the query's rows, the master data band once per row
  // (several per page while they fit). False when there is nothing to walk.
  // Exceptions of the events pass through.
  bool PrepareReport();
  const std::vector<TPreparedPage>& PreparedPages() const { return prepared_; }
  int PreparedPageCount() const { return static_cast<int>(prepared_.size()); }

 private:
  std::vector<std::unique_ptr<TPage>> pages_;
  db::Query* dataset_ = nullptr;
  std::vector<TPreparedPage> prepared_;
};

// "1-3", "1,3", "2-", " 4 ; 6": page numbers from 1, in the given order, each
// inside 1..pageCount. An empty text is every page. Parts that are no page
// numbers are skipped.
std::vector<int> ParsePageList(const std::string& text, int pageCount);

// Draws one prepared page on a painter whose device is at its top left corner.
void RenderPage(QPainter& painter, const TPreparedPage& page);
// Draws the pages of the list (numbers from 1), the whole list once per copy,
// on a paged device (QPrinter, QPdfWriter) whose page size follows each page.
// Returns the number of pages drawn.
int RenderPages(QPagedPaintDevice& device, const std::vector<TPreparedPage>& pages,
                const std::vector<int>& pageList, int copies);
// Prints the prepared pages: to a PDF file when pdfPath is not empty, else to
// the CUPS printer of that name. EReport when the device cannot be opened.
// Returns the pages printed: 0 when the list names no prepared page or
// copies is below 1 (then nothing is opened).
int PrintPrepared(const TReport& report, const std::string& printerName,
                   const std::string& pdfPath, const std::string& pageList, int copies);
// A page as a picture at the given zoom (1.0 = 96 dots per inch).
QImage RenderPageImage(const TPreparedPage& page, double zoom);

}  // namespace report
