/*
 * Shows a report's prepared pages for printing. Each page is scaled by the zoom, centred, and
 * stacked one under another on a grey canvas inside a scroll area. A toolbar above it holds the
 * page list, the copy count, a zoom slider and the print button. Moving the slider snaps it to a
 * step of 25 and then sets the zoom; the scroll area's resize does the same, and both lead the
 * canvas to recompute its size and repaint. The print button checks that the page list names at
 * least one page and, if so, accepts the dialog.
 */
#include "printpreview1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "gui/Dialogs.h"

namespace {

constexpr int kGap = 12;  // pixels between pages and around them

}  // namespace

// Draws the pages of the report that SetReport hands to the preview. "painted" counts the pages
// drawn in the latest paint, and PagesPainted reads it.
class TReportPreview::Canvas : public QWidget {
 public:
  explicit Canvas(TReportPreview* owner) : QWidget(owner), owner_(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  const report::TReport* report = nullptr;
  int painted = 0;

  // The zoom is stored in percent, so 150 gives a factor of 1.5.
  double Scale() const { return owner_->zoom_ / 100.0; }
  QSize PageSize(const report::TPreparedPage& p) const {
    // Millimetres become inches (25.4 mm each). Orientation then decides which side is the width:
    // a landscape page takes the longer side, a portrait page the shorter.
    const QSizeF in = p.size.size(QPageSize::Millimeter) / 25.4;
    const bool land = p.orientation == QPageLayout::Landscape;
    const double w = land ? std::max(in.width(), in.height()) : std::min(in.width(), in.height());
    const double h = land ? std::min(in.width(), in.height()) : std::max(in.width(), in.height());
    // Pixels per inch are the report's units per inch times the zoom, so a page at 50% is half its
    // size at 100%.
    const double px = report::kUnitsPerInch * Scale();
    return {static_cast<int>(std::lround(w * px)), static_cast<int>(std::lround(h * px))};
  }
  void Relayout() {
    // The height starts with one gap at the top, and each page adds its height plus the gap below
    // it. The width is the widest page plus a gap on each side.
    int w = 0, h = kGap;
    if (report)
      for (const auto& p : report->PreparedPages()) {
        const QSize s = PageSize(p);
        w = std::max(w, s.width());
        h += s.height() + kGap;
      }
    // The canvas is never smaller than the viewport, so the grey background fills it even with no
    // report or small pages. The resize is needed because the scroll area does not size the canvas
    // itself.
    resize(std::max(w + 2 * kGap, owner_->viewport()->width()), std::max(h, owner_->viewport()->height()));
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter painter(this);
    // The widget is marked opaque, so the whole exposed area is filled here before any page.
    painter.fillRect(e->rect(), QColor(128, 128, 128));
    painted = 0;
    if (!report) return;
    int y = kGap;
    const double dpiScale = report::kUnitsPerInch / logicalDpiX();
    for (const auto& p : report->PreparedPages()) {
      const QSize s = PageSize(p);
      const QRect pageRect((width() - s.width()) / 2, y, s.width(), s.height());
      y += s.height() + kGap;
      // Pages outside the exposed area are skipped, but y has already moved past them, so the
      // pages below keep their places.
      if (!pageRect.intersects(e->rect())) continue;
      // The dark rectangle shifted 3 px right and down shows as a shadow.
      painter.fillRect(pageRect.translated(3, 3), QColor(80, 80, 80));
      painter.fillRect(pageRect, Qt::white);
      painter.save();
      painter.setClipRect(pageRect);
      painter.translate(pageRect.topLeft());
      // RenderPage draws in the device's dots; scale them to the zoom.
      painter.scale(Scale() * dpiScale, Scale() * dpiScale * logicalDpiX() / logicalDpiY());
      report::RenderPage(painter, p);
      painter.restore();
      ++painted;
    }
  }

 private:
  TReportPreview* owner_;
};

TReportPreview::TReportPreview(QWidget* parent) : QScrollArea(parent), canvas_(new Canvas(this)) {
  setWidget(canvas_);
  // The canvas keeps the size Relayout gives it and is scrolled rather than shrunk.
  setWidgetResizable(false);
  // With both scroll bars always shown, the viewport's size does not depend on whether the canvas
  // overflows.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setBackgroundRole(QPalette::Dark);
}

void TReportPreview::SetReport(const report::TReport* report) {
  canvas_->report = report;
  canvas_->Relayout();
}

void TReportPreview::SetZoom(int percent) {
  // The zoom is held to the slider's range of 25 to 500 percent.
  zoom_ = std::clamp(percent, 25, 500);
  canvas_->Relayout();
}

const report::TReport* TReportPreview::Report() const { return canvas_->report; }

int TReportPreview::PagesPainted() const { return canvas_->painted; }

void TReportPreview::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  // The dialog answers this signal by applying the zoom again, which recomputes the canvas against
  // the new viewport.
  emit Resized();
}

TPrintPreview::TPrintPreview(QWidget* parent) : QDialog(parent) {
  setObjectName("PrintPreview");
  setWindowTitle(QString::fromUtf8("Pregled štampe"));
  setFixedSize(896, 662);  // single border: the client area is also the minimum
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(40);
  Panel1->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(8, 4, 8, 4);
  Label1 = new QLabel(QString::fromUtf8("Zadate stranice:"), Panel1);
  Label1->setObjectName("Label1");
  // By default the page list names page 1 only.
  PageNumber = new QLineEdit("1-1", Panel1);
  PageNumber->setObjectName("PageNumber");
  PageNumber->setFixedWidth(110);
  Label1->setBuddy(PageNumber);
  Label2 = new QLabel(QString::fromUtf8("Broj kopija:"), Panel1);
  Label2->setObjectName("Label2");
  Copies = new QSpinBox(Panel1);
  Copies->setObjectName("Copies");
  Copies->setRange(1, 1000);
  Copies->setValue(1);
  Label2->setBuddy(Copies);
  Label3 = new QLabel(QString::fromUtf8("Zumiranje:"), Panel1);
  Label3->setObjectName("Label3");
  TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setRange(25, 500);
  TrackBar1->setSingleStep(25);
  TrackBar1->setPageStep(25);
  TrackBar1->setTickInterval(25);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setValue(100);
  TrackBar1->setFixedWidth(220);
  Label4 = new QLabel("100%", Panel1);
  Label4->setObjectName("Label4");
  Label4->setStyleSheet("color: purple;");
  Label4->setMinimumWidth(40);
  bip = new QPushButton(QString::fromUtf8("Štampaj"), Panel1);
  bip->setObjectName("bip");
  bip->setDefault(true);
  row->addWidget(Label1);
  row->addWidget(PageNumber);
  row->addSpacing(12);
  row->addWidget(Label2);
  row->addWidget(Copies);
  row->addSpacing(12);
  row->addWidget(Label3);
  row->addWidget(TrackBar1);
  row->addWidget(Label4);
  row->addStretch(1);
  row->addWidget(bip);
  lay->addWidget(Panel1);

  frPreview1 = new TReportPreview(this);
  frPreview1->setObjectName("frPreview1");
  lay->addWidget(frPreview1, 1);

  connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
  connect(frPreview1, &TReportPreview::Resized, this, [this] { frPreview1Resize(); });
  connect(bip, &QPushButton::clicked, this, [this] { bipClick(); });
}

void TPrintPreview::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

// Each time the dialog is shown, the zoom goes back to 100%. setValue emits valueChanged only when
// the value actually differs.
void TPrintPreview::FormShow() { TrackBar1->setValue(100); }

void TPrintPreview::frPreview1Resize() {
  frPreview1->SetZoom(TrackBar1->value());
  frPreview1->viewport()->update();
}

void TPrintPreview::TrackBar1Change() {
  // The track bar moves in steps of 25.
  const int v = TrackBar1->value();
  // Rounds to the nearest multiple of 25. For example, 137 becomes 125 and 138 becomes 150.
  const int snapped = 25 * ((v + 12) / 25);
  if (snapped != v) {
    // Setting the snapped value fires this handler again, and that second call applies the zoom,
    // so this call returns at once to avoid doing it twice.
    TrackBar1->setValue(snapped);
    return;
  }
  frPreview1Resize();
  Label4->setText(QString::number(v) + "%");
}

QString PageListRefusalText(int pageCount) {
  // With 3 pages the message names pages 1 to 3 and suggests "1-3"; with a single page it names
  // only page 1.
  const QString all = "1-" + QString::number(pageCount);
  return QString::fromUtf8("Zadate stranice ne obuhvataju nijednu stranicu pregleda.\r\n") +
         (pageCount == 1 ? QString::fromUtf8("Pregled ima samo stranicu 1.")
                         : QString::fromUtf8("Pregled ima stranice od 1 do %1.").arg(pageCount)) +
         QString::fromUtf8(" Ispravite zadate stranice, na primer \"%1\".").arg(all);
}

void TPrintPreview::bipClick() {
  // Such a list would print nothing, yet the print would count as done.
  if (const report::TReport* r = frPreview1->Report();
      r && report::ParsePageList(PageNumber->text().toStdString(), r->PreparedPageCount()).empty()) {
    ui::ShowMessage(this, ui::MsgType::Warning, QString::fromUtf8("Pregled štampe"),
                    PageListRefusalText(r->PreparedPageCount()));
    // Focus goes back to the page list with its text selected, ready to be retyped.
    PageNumber->setFocus();
    PageNumber->selectAll();
    return;
  }
  accept();
}
