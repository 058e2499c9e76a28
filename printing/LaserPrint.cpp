/*
 * Fits a loaded order template to the print options and connects the report to the query.
 * LoadLaserReport loads the template, then ApplyLaserLayout sets paper, band height, cut line and
 * offsets, and adds the QR views for kinds 0 and 1. BindReport installs GetValue, BeginBand and
 * the money format. BeginBand and PrepareQrPictures draw QR codes only when ipsQr is set, the
 * printer type is 1 and the kind is 0 or 1. PrepareQrPictures walks the whole query ahead of
 * printing to fill the picture store, then puts the cursor back on the first order.
 */
#include "LaserPrint.h"

#include "Display.h"
#include "IpsQr.h"
#include "Money.h"
#include "os/AsciiText.h"

namespace laser {

// Positions up to 47 are the codes themselves, and later ones skip two: 47 gives 47, 48 gives 50.
int PaperCodeOfPosition(int position) { return position <= 47 ? position : position + 2; }

std::string TemplatePath(const std::string& programDir, int kind) {
  // Any kind other than 0 gets the cash-payment template.
  return programDir + (kind == 0 ? "nalog_prenos.lrf" : "nalog_uplata.lrf");
}

void LoadLaserReport(report::TReport& r, const std::string& programDir, const TLaserOptions& o) {
  r.LoadFromFile(TemplatePath(programDir, o.kind));
  ApplyLaserLayout(r, o);
}

void ApplyLaserLayout(report::TReport& r, const TLaserOptions& o) {
  report::TPage& page = r.FirstPage();
  page.ChangePaper(PaperCodeOfPosition(o.paperPosition), 0, 0,
                   o.orientation == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (report::TView* band = page.FindObject("MasterData1")) {
    // Layouts other than 0 and 1 keep the template's band height.
    if (o.layout == 1) band->height = kSeveralOrdersBandHeight;
    else if (o.layout == 0) band->height = page.Height() - 10;
  }
  if (report::TView* line = page.FindObject("Line1")) line->visible = o.cutLine;
  page.marginTop += o.marginTop;
  // Only line and text views move here. The QR views are added afterwards with the left offset
  // built in, so the memo caption is not shifted twice.
  for (auto& v : page.Views())
    if (v->cls == report::ViewClass::Line || v->cls == report::ViewClass::Memo)
      v->left += o.marginLeft;
  if (o.ipsQr && (o.kind == 0 || o.kind == 1)) IpsQr::AddIpsQrViews(r, o.marginLeft, o.kind == 0);
}

void GetValue(const db::Query& upit, const std::string& name, report::TValue& value) {
  // The value is left untouched for every other name, and when the query is closed or past its
  // last row.
  if (!ascii::EqualsIgnoringCase(name, "Upit.\"iznos\"") || !upit.Active() || upit.Eof()) return;
  value.SetMoney(CurrencyToCents(StoredAmount(upit.FieldByName("iznos"))));
}

void BeginBand(report::TBand& band, const db::Query& upit, const TLaserOptions& o) {
  if (o.ipsQr && o.printerType == 1 && (o.kind == 0 || o.kind == 1))
    IpsQr::FillIpsQrPictures(band, upit, o.kind == 0);
}

void PrepareQrPictures(db::Query& upit, const TLaserOptions& o) {
  if (!o.ipsQr || o.printerType != 1 || (o.kind != 0 && o.kind != 1)) return;
  std::vector<std::string> texts;
  texts.reserve(upit.RecordCount());
  for (upit.First(); !upit.Eof(); upit.Next()) {
    try {
      texts.push_back(o.kind == 0 ? IpsQr::BuildIpsQrPayloadPrenos(upit) : IpsQr::BuildIpsQrPayloadUplata(upit));
    } catch (const IpsQr::EIpsQr&) {
    }
  }
  upit.First();
  IpsQr::WarmQrCache(texts);
}

void BindReport(report::TReport& r, db::Query& upit, const TLaserOptions& o) {
  r.SetDataset(&upit);
  // The query is captured by reference and must outlive the report's use of these events. The
  // options are copied, so later changes to them do not reach the bound report.
  r.OnGetValue = [&upit](const std::string& name, report::TValue& v) { GetValue(upit, name, v); };
  r.OnBeginBand = [&upit, o](report::TBand& band) { BeginBand(band, upit, o); };
  r.FormatMoney = [](int64_t cents) { return FormatAmount(CentsToCurrency(cents)); };
}

}  // namespace laser
