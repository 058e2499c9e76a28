/*
 * Reads report templates in a plain XML form into pages of views, builds prepared pages by walking
 * the bound query, and draws prepared pages on printers, PDF files and images. LoadFromText fills
 * TPage and TView objects through ReadPage and ReadView. PrepareReport sorts the first page's
 * views into bands, evaluates each memo's expressions per row through OnGetValue or the query's
 * columns, and places band views at a running vertical offset. RenderPage scales report units to
 * the device's logical DPI; RenderPages, PrintPrepared and RenderPageImage choose the device.
 * Placed items point at their TView for style, so the template's views must outlive the prepared
 * pages.
 */
#include "report/Report.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "os/DateTime.h"

namespace report {

namespace {

// One row of the paper list: a code and its size, width then height. Some rows give the longer
// side first; PaperSizeOfCode evens that out.
struct PaperEntry {
  int code;
  double w, h;  // millimetres, as the paper list names them
};

// Millimetres per inch, so inch-sized papers are written as inches times kIn.
constexpr double kIn = 25.4;

// Every Windows paper code of the options' paper list with its size.
constexpr PaperEntry kPapers[] = {
    {1, 8.5 * kIn, 11 * kIn}, {2, 8.5 * kIn, 11 * kIn}, {3, 11 * kIn, 17 * kIn},
    {4, 17 * kIn, 11 * kIn}, {5, 8.5 * kIn, 14 * kIn}, {6, 5.5 * kIn, 8.5 * kIn},
    {7, 7.25 * kIn, 10.5 * kIn}, {8, 297, 420}, {9, 210, 297}, {10, 210, 297}, {11, 148, 210},
    {12, 250, 354}, {13, 182, 257}, {14, 8.5 * kIn, 13 * kIn}, {15, 215, 275},
    {16, 10 * kIn, 14 * kIn}, {17, 11 * kIn, 17 * kIn}, {18, 8.5 * kIn, 11 * kIn},
    {19, 3.875 * kIn, 8.875 * kIn}, {20, 4.125 * kIn, 9.5 * kIn}, {21, 4.5 * kIn, 10.375 * kIn},
    {22, 4.75 * kIn, 11 * kIn}, {23, 5 * kIn, 11.5 * kIn}, {24, 17 * kIn, 22 * kIn},
    {25, 22 * kIn, 34 * kIn}, {26, 34 * kIn, 44 * kIn}, {27, 110, 220}, {28, 162, 229},
    {29, 324, 458}, {30, 229, 324}, {31, 114, 162}, {32, 114, 229}, {33, 250, 353},
    {34, 176, 250}, {35, 176, 125}, {36, 110, 230}, {37, 3.875 * kIn, 7.5 * kIn},
    {38, 3.625 * kIn, 6.5 * kIn}, {39, 14.875 * kIn, 11 * kIn}, {40, 8.5 * kIn, 12 * kIn},
    {41, 8.5 * kIn, 13 * kIn}, {42, 250, 353}, {43, 100, 148}, {44, 9 * kIn, 11 * kIn},
    {45, 10 * kIn, 11 * kIn}, {46, 15 * kIn, 11 * kIn}, {47, 220, 220},
    {50, 9.275 * kIn, 12 * kIn}, {51, 9.275 * kIn, 15 * kIn}, {52, 11.69 * kIn, 18 * kIn},
    {53, 9.27 * kIn, 12.69 * kIn}, {54, 8.275 * kIn, 11 * kIn}, {55, 210, 297},
    {56, 9.275 * kIn, 12 * kIn}, {57, 227, 356}, {58, 305, 487}, {59, 8.5 * kIn, 12.69 * kIn},
    {60, 210, 330}, {61, 148, 210}, {62, 182, 257}, {63, 322, 445}, {64, 174, 235},
    {65, 201, 276}, {66, 420, 594}, {67, 297, 420}, {68, 322, 445}, {69, 200, 148},
    {70, 105, 148}, {71, 240, 132}, {72, 216, 277}, {73, 120, 235}, {74, 90, 205},
    {75, 279.4, 215.9}, {76, 420, 297}, {77, 297, 210}, {78, 210, 148}, {79, 364, 257},
    {80, 257, 182}, {81, 148, 100}, {82, 148, 200}, {83, 148, 105}, {84, 332, 240},
    {85, 277, 216}, {86, 235, 120}, {87, 205, 90}, {88, 128, 122}, {89, 182, 128},
    {90, 304.8, 279.4}, {91, 105, 235}, {92, 235, 105}, {93, 146, 215}, {94, 97, 151},
    {95, 97, 151}, {96, 102, 165}, {97, 102, 176}, {98, 125, 176}, {99, 110, 208},
    {100, 110, 220}, {101, 120, 230}, {102, 160, 230}, {103, 120, 309}, {104, 229, 324},
    {105, 324, 458}, {106, 215, 146}, {107, 151, 97}, {108, 151, 97}, {109, 165, 102},
    {110, 176, 102}, {111, 176, 125}, {112, 208, 110}, {113, 220, 110}, {114, 230, 120},
    {115, 230, 160}, {116, 309, 120}, {117, 324, 229}, {118, 458, 324},
};

// Maps an element name to a view class. Any tag other than band, line and picture, unknown ones
// included, becomes a memo, and its content is read as memo text.
ViewClass ClassOf(QStringView tag) {
  if (tag == u"band") return ViewClass::Band;
  if (tag == u"line") return ViewClass::Line;
  if (tag == u"picture") return ViewClass::Picture;
  return ViewClass::Memo;
}

// Reads pipe-separated words such as "right|vcenter". Unknown words are ignored and repeated ones
// do no harm.
Qt::Alignment ParseAlign(const QString& text) {
  Qt::Alignment a;
  for (const QString& part : text.split('|', Qt::SkipEmptyParts)) {
    const QString p = part.trimmed();
    if (p == "left") a |= Qt::AlignLeft;
    else if (p == "right") a |= Qt::AlignRight;
    else if (p == "center") a |= Qt::AlignHCenter;
    else if (p == "top") a |= Qt::AlignTop;
    else if (p == "bottom") a |= Qt::AlignBottom;
    else if (p == "vcenter") a |= Qt::AlignVCenter;
  }
  // With no horizontal word the text is left-aligned, and with no vertical word it is top-aligned.
  // An empty attribute therefore gives left|top, the TView default; "center" alone gives
  // AlignHCenter|AlignTop.
  if (!(a & Qt::AlignHorizontal_Mask)) a |= Qt::AlignLeft;
  if (!(a & Qt::AlignVertical_Mask)) a |= Qt::AlignTop;
  return a;
}

// Called with the reader on a view's start element. It adds the view to the page and leaves the
// reader at that element's end, so ReadPage's readNextStartElement can go on to the next sibling.
void ReadView(QXmlStreamReader& x, TPage& page) {
  const QXmlStreamAttributes at = x.attributes();
  TView& v = page.AddView(ClassOf(x.name()), at.value("name").toString().toStdString());
  // An attribute as a number; def when the attribute is missing or is not a number.
  auto num = [&at](const char* key, double def) {
    bool ok = false;
    const double d = at.value(QLatin1String(key)).toDouble(&ok);
    return ok ? d : def;
  };
  // A missing or empty attribute gives def. Otherwise only "1" and "true" count as true, so "yes"
  // or "TRUE" read as false.
  auto flag = [&at](const char* key, bool def) {
    const auto s = at.value(QLatin1String(key));
    return s.isEmpty() ? def : s == u"1" || s == u"true";
  };
  // Positions may be written with fractions; the cast truncates them toward zero, so 10.7 becomes
  // 10.
  v.left = static_cast<int>(num("left", 0));
  v.top = static_cast<int>(num("top", 0));
  v.width = static_cast<int>(num("width", 0));
  v.height = static_cast<int>(num("height", 0));
  v.visible = flag("visible", true);
  // Without a font attribute the view keeps its TView default. fontSize and minFontSize likewise
  // pass their current values as fallbacks.
  if (at.hasAttribute("font")) v.fontName = at.value("font").toString();
  v.fontSize = num("size", v.fontSize);
  v.bold = flag("bold", false);
  v.italic = flag("italic", false);
  v.align = ParseAlign(at.value("align").toString());
  v.wordWrap = flag("wrap", true);
  v.fitLines = flag("fitLines", false);
  v.minFontSize = num("minSize", v.minFontSize);
  v.frame = flag("frame", false);
  v.frameWidth = num("pen", 1);
  v.dashed = flag("dashed", false);
  v.gray = static_cast<int>(num("gray", 0));
  // The default of -1 means RenderPage paints no background.
  v.fill = static_cast<int>(num("fill", -1));
  v.stretched = flag("stretched", true);
  v.keepAspect = flag("keepAspect", true);
  if (v.cls == ViewClass::Band) {
    const auto type = at.value("type");
    // Any other type, a missing one included, makes a master data band.
    v.bandType = type == u"pageheader"   ? BandType::PageHeader
                 : type == u"pagefooter" ? BandType::PageFooter
                                         : BandType::MasterData;
    v.dataset = at.value("dataset").toString().toStdString();
  }
  // IncludeChildElements gathers the text of nested elements too. Both branches leave the reader
  // at the end element.
  if (v.cls == ViewClass::Memo) v.text = x.readElementText(QXmlStreamReader::IncludeChildElements);
  else x.skipCurrentElement();
}

// A missing or zero paper attribute reads as 0 and falls back to code 9, the code TPage starts
// with. Zero width and height make ChangePaper use the code. Children are read in order, so
// Views() keeps template order.
void ReadPage(QXmlStreamReader& x, TPage& page) {
  const QXmlStreamAttributes at = x.attributes();
  const int code = at.value("paper").toInt();
  const auto orient =
      at.value("orientation") == u"landscape" ? QPageLayout::Landscape : QPageLayout::Portrait;
  page.ChangePaper(code > 0 ? code : 9, 0, 0, orient);
  // Missing margins read as 0.
  page.marginTop = at.value("marginTop").toInt();
  page.marginBottom = at.value("marginBottom").toInt();
  while (x.readNextStartElement()) ReadView(x, page);
}

// The column of an expression: `Upit."iznos"` or `iznos`.
QString ColumnOf(const QString& name) {
  // For `Upit."iznos"`, q is 4, the dot, and mid(6, 12 - 4 - 3 = 5) gives iznos: the prefix, the
  // dot and both quotes are dropped. Any other form is the trimmed name itself.
  const int q = name.indexOf(".\"");
  if (q >= 0 && name.endsWith('"')) return name.mid(q + 2, name.size() - q - 3);
  return name.trimmed();
}

// `join("sep"; a; b:date; ...)`: the separator, then the value expressions;
// nothing for any other expression. Semicolons inside quotes are text.
std::optional<std::vector<QString>> JoinArguments(const QString& expr) {
  // "join(" is matched in any letter case, and the expression must end with ')'.
  if (!expr.startsWith(QLatin1String("join("), Qt::CaseInsensitive) || !expr.endsWith(')'))
    return std::nullopt;
  // The first string collects the separator; each unquoted semicolon starts the next argument.
  std::vector<QString> args(1);
  bool quoted = false;
  // Only the text between "join(" and the final ')' is split. Quote characters are kept in the
  // arguments, and the separator check below relies on them.
  for (const QChar c : QStringView(expr).mid(5, expr.size() - 6)) {
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) args.emplace_back();
    else args.back() += c;
  }
  QString& sep = args[0];
  sep = sep.trimmed();
  // An unquoted separator makes the whole expression an ordinary one. `join(", "; a; b)` gives {",
  // ", " a", " b"}; the values keep their spaces until withFormat trims them.
  if (sep.size() < 2 || !sep.startsWith('"') || !sep.endsWith('"')) return std::nullopt;
  sep = sep.mid(1, sep.size() - 2);
  return args;
}

// Splits the magnitude into whole units and two cent digits and puts the sign in front: -5 gives
// "-0.05", 123450 gives "1234.50".
std::string DefaultMoney(int64_t cents) {
  char buf[32];
  const int64_t a = cents < 0 ? -cents : cents;
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", cents < 0 ? "-" : "",
                static_cast<long long>(a / 100), static_cast<long long>(a % 100));
  return buf;
}

}  // namespace

// Codes missing from the list give an invalid size. QPageSize::id maps a Windows code to a Qt
// size; when Qt has none, the list's millimetres are used, shorter side first, so orientation
// alone decides landscape.
QPageSize PaperSizeOfCode(int paperCode) {
  const auto* end = std::end(kPapers);
  const auto* it = std::find_if(std::begin(kPapers), end,
                                [paperCode](const PaperEntry& e) { return e.code == paperCode; });
  if (it == end) return QPageSize();
  const QPageSize::PageSizeId id = QPageSize::id(paperCode);
  if (id != QPageSize::Custom) return QPageSize(id);
  const QSizeF mm(std::min(it->w, it->h), std::max(it->w, it->h));
  return QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// The orientation is stored even when the size stays.
void TPage::ChangePaper(int paperCode, int width, int height,
                        QPageLayout::Orientation orientation) {
  orientation_ = orientation;
  if (width > 0 && height > 0) {
    // A custom size in units becomes inches, shorter side first: 960 by 480 units gives 5 by 10
    // inches.
    const QSizeF in(std::min(width, height) / kUnitsPerInch, std::max(width, height) / kUnitsPerInch);
    size_ = QPageSize(in, QPageSize::Inch, QString(), QPageSize::ExactMatch);
    paperCode_ = 256;  // a custom size, as the Windows codes name it
    return;
  }
  const QPageSize s = PaperSizeOfCode(paperCode);
  if (!s.isValid()) return;  // 0 and unknown codes keep the size
  size_ = s;
  paperCode_ = paperCode;
}

// The size in inches, the longer side when landscape and the shorter when portrait, rounded to
// units. A4 portrait: 210 / 25.4 * 96 = 793.7, so 794.
int TPage::Width() const {
  const QSizeF in = size_.size(QPageSize::Millimeter) / 25.4;
  const double w = orientation_ == QPageLayout::Landscape ? std::max(in.width(), in.height())
                                                          : std::min(in.width(), in.height());
  return static_cast<int>(std::lround(w * kUnitsPerInch));
}

// A4 portrait: 297 / 25.4 * 96 = 1122.5, so 1123.
int TPage::Height() const {
  const QSizeF in = size_.size(QPageSize::Millimeter) / 25.4;
  const double h = orientation_ == QPageLayout::Landscape ? std::min(in.width(), in.height())
                                                          : std::max(in.width(), in.height());
  return static_cast<int>(std::lround(h * kUnitsPerInch));
}

// A linear search; with duplicate names the first in template order wins.
TView* TPage::FindObject(const std::string& name) const {
  for (const auto& v : views_)
    if (v->name == name) return v.get();
  return nullptr;
}

// The view lives on the heap, so the returned reference stays valid when later additions grow the
// vector. Added views come after the template's views.
TView& TPage::AddView(ViewClass cls, const std::string& name) {
  auto v = std::make_unique<TView>();
  v->cls = cls;
  v->name = name;
  views_.push_back(std::move(v));
  return *views_.back();
}

// A file that cannot be opened throws before anything is cleared.
void TReport::LoadFromFile(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly))
    throw EReport("Šablon izveštaja \"" + path + "\" ne može da se otvori.");
  LoadFromText(f.readAll().toStdString());
}

// Pages and prepared pages are cleared first. A template that fails to parse leaves whatever pages
// were read before the error.
void TReport::LoadFromText(const std::string& xml) {
  pages_.clear();
  prepared_.clear();
  QXmlStreamReader x(QByteArray::fromStdString(xml));
  // The root element must be report. Without a title attribute the current title stays.
  if (!x.readNextStartElement() || x.name() != u"report")
    throw EReport("Šablon izveštaja nije ispravan.");
  if (x.attributes().hasAttribute("title")) title = x.attributes().value("title").toString().toStdString();
  while (x.readNextStartElement()) {
    // Children other than page are skipped with their content.
    if (x.name() == u"page") {
      pages_.push_back(std::make_unique<TPage>());
      ReadPage(x, *pages_.back());
    } else {
      x.skipCurrentElement();
    }
  }
  // A template without pages also throws; its error text is then empty.
  if (x.hasError() || pages_.empty())
    throw EReport("Šablon izveštaja nije ispravan: " + x.errorString().toStdString());
}

// Throws when no template has been loaded.
TPage& TReport::FirstPage() {
  if (pages_.empty()) throw EReport("Izveštaj nema stranicu.");
  return *pages_.front();
}

// Only the first page serves as the layout; any other pages are not used here.
bool TReport::PrepareReport() {
  prepared_.clear();
  // Returns false without a query or a page, with the earlier prepared pages already cleared.
  if (!dataset_ || pages_.empty()) return false;
  TPage& page = *pages_.front();

  // Bands by their area: a view belongs to the first band its top lies in.
  std::vector<TBand> bands;
  // Bands are gathered in template order first, so any view can be tested against all of them.
  for (const auto& v : page.Views())
    if (v->cls == ViewClass::Band) bands.push_back({v.get(), v->bandType, {}});
  // A view goes to the first band whose range [top, top + height) holds its top. A band at 100
  // with height 50 takes tops 100 to 149. Views outside every band are never placed.
  for (const auto& v : page.Views()) {
    if (v->cls == ViewClass::Band) continue;
    for (auto& b : bands)
      if (v->top >= b.view->top && v->top < b.view->top + b.view->height) {
        b.views.push_back(v.get());
        break;
      }
  }
  // The first band of a type; later bands of the same type are ignored.
  auto find = [&bands](BandType t) -> TBand* {
    for (auto& b : bands)
      if (b.type == t) return &b;
    return nullptr;
  };
  TBand* master = find(BandType::MasterData);
  TBand* header = find(BandType::PageHeader);
  TBand* footer = find(BandType::PageFooter);
  // Without a master data band nothing is prepared.
  if (!master) return false;

  // One value: an OnGetValue answer, else a column of the query, with its
  // format ("date", "x", "nz").
  const auto valueOf = [this](const QString& expr, const QString& format) {
    TValue value;
    if (OnGetValue) OnGetValue(expr.toStdString(), value);
    QString s;
    if (value.kind == TValue::Kind::Money) {
      s = QString::fromStdString(FormatMoney ? FormatMoney(value.cents) : DefaultMoney(value.cents));
    } else if (value.kind == TValue::Kind::Text) {
      s = QString::fromStdString(value.text);
    } else {
      const std::string column = ColumnOf(expr).toStdString();
      // An unknown column yields an empty string.
      if (dataset_->HasField(column)) {
        const db::Field f = dataset_->FieldByName(column);
        if (format == "date") {
          // A null date or the zero date prints as nothing.
          const TDateTime d = f.IsNull() ? 0 : f.AsDateTime();
          s = d == 0 ? QString() : QString::fromStdString(dt::FormatDateDots(d));
        } else if (format == "x") {
          // "x" prints X for any value other than empty and "0".
          s = f.AsString().empty() || f.AsString() == "0" ? QString() : QStringLiteral("X");
        } else {
          s = QString::fromStdString(f.AsString());
        }
      }
    }
    // "nz" applies to every kind of value, handler text included.
    if (format == "nz" && s == "0") s.clear();
    return s;
  };
  // The value of an expression with an optional format after its last colon
  // outside quotes: `Upit."datum":date`.
  const auto withFormat = [&valueOf](QString expr) {
    QString format;
    const int colon = expr.lastIndexOf(':');
    if (colon > expr.lastIndexOf('"')) {
      format = expr.mid(colon + 1).trimmed();
      expr = expr.left(colon);
    }
    return valueOf(expr.trimmed(), format);
  };
  // The expression ends at the first ']' after a '[', so an expression cannot hold ']'.
  const auto evaluate = [&withFormat](const QString& text) {
    QString out;
    int i = 0;
    while (i < text.size()) {
      const int open = text.indexOf('[', i);
      // From an unmatched '[' onward, the text is copied as it is.
      const int close = open < 0 ? -1 : text.indexOf(']', open);
      if (close < 0) {
        out += text.mid(i);
        break;
      }
      out += text.mid(i, open - i);
      const QString expr = text.mid(open + 1, close - open - 1).trimmed();
      if (const auto args = JoinArguments(expr)) {
        QString joined;
        for (size_t a = 1; a < args->size(); ++a) {
          const QString s = withFormat((*args)[a]);
          // Blank values are skipped and the separator goes only between kept ones: a, blank, c
          // with ", " gives "a, c".
          if (s.trimmed().isEmpty()) continue;
          if (!joined.isEmpty()) joined += (*args)[0];
          joined += s;
        }
        out += joined;
      } else {
        out += withFormat(expr);
      }
      i = close + 1;
    }
    // All line ends become \n, the only break DrawFittedLines splits on.
    out.replace("\r\n", "\n");
    out.replace('\r', '\n');
    return out;
  };

  // The top of the next band on the current prepared page, in units.
  double y = 0;
  // Each view keeps its offset from its band's top, moved to y. Invisible views and pictures
  // without an image are skipped, and y always advances by the band's full height.
  auto place = [&](TBand& band) {
    TPreparedPage& p = prepared_.back();
    for (const TView* v : band.views) {
      if (!v->visible) continue;
      TPlacedItem item;
      item.cls = v->cls;
      item.left = v->left;
      item.top = y + (v->top - band.view->top);
      item.width = v->width;
      item.height = v->height;
      item.style = v;
      // The text is evaluated as the band is placed, so it reads the query's current row.
      if (v->cls == ViewClass::Memo) item.text = evaluate(v->text);
      if (v->cls == ViewClass::Picture) {
        if (v->picture.isNull()) continue;
        item.picture = v->picture;
      }
      p.items.push_back(std::move(item));
    }
    y += band.view->height;
  };
  // OnBeginBand runs before placing, so handlers can change this row's views (visibility, text,
  // picture); OnEndBand runs after.
  auto runBand = [&](TBand& band) {
    if (OnBeginBand) OnBeginBand(band);
    place(band);
    if (OnEndBand) OnEndBand(band);
  };
  // The lowest y a master band may reach: the page height less the bottom margin and the footer.
  const double bottom = page.Height() - page.marginBottom - (footer ? footer->view->height : 0);
  // The footer is pinned above the bottom margin, whatever y has reached.
  auto endPage = [&] {
    if (!footer) return;
    y = page.Height() - page.marginBottom - footer->view->height;
    runBand(*footer);
  };
  // Each prepared page copies the layout page's size and orientation. y starts at the top margin,
  // and the header is placed first.
  auto newPage = [&] {
    prepared_.push_back({page.PageSize(), page.Orientation(), {}});
    prepared_.back().items.reserve(page.Views().size() * 2);
    y = page.marginTop;
    if (header) runBand(*header);
  };

  bool bandsOnPage = false;
  for (dataset_->First(); !dataset_->Eof(); dataset_->Next()) {
    if (prepared_.empty()) {
      newPage();
    } else if (bandsOnPage && y + master->view->height > bottom) {
      endPage();
      newPage();
      bandsOnPage = false;
    }
    runBand(*master);
    bandsOnPage = true;
  }
  // An empty query prepares no pages but still returns true.
  if (!prepared_.empty()) endPage();
  // The query is rewound for the caller.
  dataset_->First();
  return true;
}

// Parts are separated by commas or semicolons and kept in order; duplicates stay.
std::vector<int> ParsePageList(const std::string& text, int pageCount) {
  std::vector<int> pages;
  const QString all = QString::fromStdString(text).trimmed();
  if (all.isEmpty()) {
    for (int i = 1; i <= pageCount; ++i) pages.push_back(i);
    return pages;
  }
  for (const QString& raw : all.split(QRegularExpression("[,;]"), Qt::SkipEmptyParts)) {
    const QString part = raw.trimmed();
    bool okA = true, okB = true;
    int a = 0, b = 0;
    const int dash = part.indexOf('-');
    if (dash < 0) {
      a = b = part.toInt(&okA);
    } else {
      const QString left = part.left(dash).trimmed(), right = part.mid(dash + 1).trimmed();
      // "-3" starts at 1 and "2-" runs to the last page.
      a = left.isEmpty() ? 1 : left.toInt(&okA);
      b = right.isEmpty() ? pageCount : right.toInt(&okB);
    }
    // A part with an unreadable number is skipped.
    if (!okA || !okB) continue;
    // Ranges are clipped to 1..pageCount, and a reversed range such as "5-2" adds nothing. "2-,1"
    // with 4 pages gives 2, 3, 4, 1.
    for (int i = std::max(a, 1); i <= std::min(b, pageCount); ++i) pages.push_back(i);
  }
  return pages;
}

namespace {

// The longest start of the line, in whole characters, that is at most width
// wide in the font; trailing spaces dropped.
QString CutToWidth(const QString& line, const QFontMetricsF& fm, double width) {
  // Grapheme boundaries keep combining marks with their base character. ends holds the end of each
  // character.
  QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, line);
  std::vector<qsizetype> ends;
  for (qsizetype at = chars.toNextBoundary(); at > 0; at = chars.toNextBoundary()) ends.push_back(at);
  // The widths of the starts grow with their length.
  const auto past = std::partition_point(ends.begin(), ends.end(), [&](qsizetype at) {
    return fm.horizontalAdvance(line.left(at)) <= width;
  });
  // When not even one character fits, the result is empty.
  return past == ends.begin() ? QString() : line.left(*(past - 1)).trimmed();
}

// The fitLines drawing of a memo's text (see TView::fitLines); font is the
// view's font made for the painter's device.
void DrawFittedLines(QPainter& painter, const QRectF& box, const TView& v, const QFont& font,
                     const QString& text) {
  // Trailing blank lines are dropped so they do not take part in vertical alignment.
  QStringList lines = text.split('\n');
  while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
  if (lines.isEmpty()) return;
  const QFontMetricsF base(font);
  // Line step from the base font; negative leading counts as 0.
  const double step = base.ascent() + base.descent() + std::max(base.leading(), 0.0);
  // No leading after the last line. Three lines with ascent 10, descent 3 and leading 1: step 14,
  // block 41.
  const double block = lines.size() * step - std::max(base.leading(), 0.0);
  double top = box.top();
  // Vertical alignment applies only when the whole block fits; otherwise drawing starts at the
  // top.
  if (block < box.height()) {
    if (v.align & Qt::AlignBottom) top = box.bottom() - block;
    else if (v.align & Qt::AlignVCenter) top = box.top() + (box.height() - block) / 2;
  }
  // The smallest size is never above fontSize.
  const double minSize = std::min(v.minFontSize, v.fontSize);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Line tops come from the base font even when a line shrinks, so every line keeps its place.
    const double lineTop = top + i * step;
    // Drawing stops at the first line that would pass the bottom; 0.01 absorbs rounding.
    if (lineTop + base.ascent() + base.descent() > box.bottom() + 0.01) break;
    QString line = lines[i];
    QFont f = font;
    double width = base.horizontalAdvance(line);
    if (width > box.width()) {
      // From the proportional size down in small steps: advances do not
      // scale exactly with the size.
      double size = std::max(minSize, std::floor(v.fontSize * box.width() / width * 20) / 20);
      for (;;) {
        f.setPointSizeF(size);
        width = QFontMetricsF(f).horizontalAdvance(line);
        if (width <= box.width() || size <= minSize) break;
        size = std::max(minSize, size - 0.05);
      }
      // A line still too wide at the smallest size is cut, and its width is measured again for
      // alignment.
      if (width > box.width()) {
        line = CutToWidth(line, QFontMetricsF(f), box.width());
        width = QFontMetricsF(f).horizontalAdvance(line);
      }
    }
    double x = box.left();
    if (v.align & Qt::AlignRight) x = box.right() - width;
    else if (v.align & Qt::AlignHCenter) x = box.left() + (box.width() - width) / 2;
    painter.setFont(f);
    painter.drawText(QPointF(x, lineTop + base.ascent()), line);
  }
  // Gives the painter back the view's font for the next item.
  painter.setFont(font);
}

}  // namespace

void RenderPage(QPainter& painter, const TPreparedPage& page) {
  QPaintDevice* dev = painter.device();
  // Units to device pixels: a 600 dpi device gives 6.25 per unit.
  const double sx = dev->logicalDpiX() / kUnitsPerInch;
  const double sy = dev->logicalDpiY() / kUnitsPerInch;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setRenderHint(QPainter::LosslessImageRendering, true);  // no JPEG of pictures
  QFont font;
  // The device font is rebuilt only when the view changes between items.
  const TView* fontOf = nullptr;
  for (const TPlacedItem& it : page.items) {
    const TView& v = *it.style;
    const QRectF r(it.left * sx, it.top * sy, it.width * sx, it.height * sy);
    const QColor color(v.gray, v.gray, v.gray);
    switch (it.cls) {
      case ViewClass::Line: {
        // The pen is at least half a unit wide. Qt measures dash patterns in pen widths.
        QPen pen(color, std::max(v.frameWidth, 0.5) * sx);
        if (v.dashed) pen.setDashPattern({4, 3});
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // A line runs corner to corner of its box, so a box of zero height draws a horizontal
        // line.
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
      }
      case ViewClass::Memo: {
        // The fill goes first so the frame and text draw over it.
        if (v.fill >= 0) painter.fillRect(r, QColor(v.fill, v.fill, v.fill));
        if (v.frame) {
          QPen pen(color, std::max(v.frameWidth, 0.5) * sx);
          pen.setJoinStyle(Qt::MiterJoin);
          painter.setPen(pen);
          painter.setBrush(Qt::NoBrush);
          painter.drawRect(r);
        }
        // A memo without text still gets its fill and frame.
        if (it.text.isEmpty()) break;
        if (fontOf != &v) {
          QFont f(v.fontName);
          f.setPointSizeF(v.fontSize);
          f.setBold(v.bold);
          f.setItalic(v.italic);
          // A font built for the device, so its metrics match what is drawn.
          font = QFont(f, dev);
          fontOf = &v;
        }
        painter.setFont(font);
        painter.setPen(color);
        // Inner padding of 4 units with a frame and 1 without, and 1 unit at top and bottom.
        const double pad = v.frame ? 4 : 1;
        const QRectF inner = r.adjusted(pad * sx, 1 * sy, -pad * sx, -1 * sy);
        if (v.fitLines) {
          DrawFittedLines(painter, inner, v, font, it.text);
          break;
        }
        int flags = static_cast<int>(v.align);
        if (v.wordWrap) flags |= Qt::TextWordWrap;
        painter.drawText(inner, flags, it.text);
        break;
      }
      case ViewClass::Picture: {
        QRectF target = r;
        // keepAspect scales the image into the box and centres it; otherwise it fills the box.
        if (v.keepAspect && !it.picture.isNull()) {
          const QSizeF fit = QSizeF(it.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
          target = QRectF(r.center() - QPointF(fit.width() / 2, fit.height() / 2), fit);
        }
        // A one-bit picture goes to a PDF file as a mask painted in black.
        painter.setPen(Qt::black);
        painter.setBrush(Qt::black);
        painter.drawImage(target, it.picture);
        break;
      }
      // Bands are only containers and draw nothing.
      case ViewClass::Band:
        break;
    }
  }
  painter.restore();
}

namespace {

// No margins and full page mode, so the painter's origin is the paper's corner.
QPageLayout LayoutOf(const TPreparedPage& p) {
  QPageLayout l(p.size, p.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  l.setMode(QPageLayout::FullPageMode);
  return l;
}

}  // namespace

// The whole list repeats per copy: list {1, 2} with 2 copies gives 1, 2, 1, 2. Numbers outside the
// prepared pages are dropped.
int RenderPages(QPagedPaintDevice& device, const std::vector<TPreparedPage>& pages,
                const std::vector<int>& pageList, int copies) {
  std::vector<const TPreparedPage*> order;
  for (int c = 0; c < copies; ++c)
    for (const int n : pageList)
      if (n >= 1 && n <= static_cast<int>(pages.size())) order.push_back(&pages[n - 1]);
  if (order.empty()) return 0;
  // The first layout is set before begin; each later one is set before newPage, so every page gets
  // its own size.
  device.setPageLayout(LayoutOf(*order.front()));
  QPainter painter;
  if (!painter.begin(&device)) throw EReport("Štampa ne može da počne.");
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0) {
      device.setPageLayout(LayoutOf(*order[i]));
      device.newPage();
    }
    RenderPage(painter, *order[i]);
  }
  painter.end();
  return static_cast<int>(order.size());
}

int PrintPrepared(const TReport& report, const std::string& printerName,
                   const std::string& pdfPath, const std::string& pageList, int copies) {
  const auto& pages = report.PreparedPages();
  const std::vector<int> list = ParsePageList(pageList, static_cast<int>(pages.size()));
  // Nothing is opened when there is nothing to print.
  if (list.empty() || copies < 1) return 0;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(report.title));
  // Full page keeps the drawing origin at the paper's corner, as LayoutOf does.
  printer.setFullPage(true);
  printer.setCreator(QStringLiteral("DUVADIZ UDU"));
  // A PDF path takes precedence over the printer name.
  if (!pdfPath.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfPath));
  } else {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printerName));
    // The printer must be named and known to Qt.
    if (printerName.empty() || info.isNull())
      throw EReport("Štampač \"" + printerName + "\" nije dostupan.");
    printer.setPrinterName(info.printerName());
  }
  // Checked for PDF output as well.
  if (!printer.isValid()) throw EReport("Štampač \"" + printerName + "\" nije dostupan.");
  return RenderPages(printer, pages, list, copies);
}

// Same orientation rule as TPage::Width and Height.
QImage RenderPageImage(const TPreparedPage& page, double zoom) {
  const QSizeF in = page.size.size(QPageSize::Millimeter) / 25.4;
  const bool land = page.orientation == QPageLayout::Landscape;
  const double w = land ? std::max(in.width(), in.height()) : std::min(in.width(), in.height());
  const double h = land ? std::min(in.width(), in.height()) : std::max(in.width(), in.height());
  // Zoom 1 gives 96 dpi, so A4 portrait becomes 794 by 1123 pixels; each side is at least 1.
  const double dpi = kUnitsPerInch * zoom;
  QImage img(std::max(1, static_cast<int>(std::lround(w * dpi))),
             std::max(1, static_cast<int>(std::lround(h * dpi))), QImage::Format_RGB32);
  // Dots per metre make the image's logical DPI equal dpi, so RenderPage scales by exactly zoom.
  img.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
  img.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
  // White stands for the paper.
  img.fill(Qt::white);
  QPainter p(&img);
  RenderPage(p, page);
  return img;
}

}  // namespace report
