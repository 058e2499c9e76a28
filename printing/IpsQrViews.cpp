// The report views of the NBS IPS QR code.
#include <QImage>

#include "IpsQr.h"
#include "report/Report.h"

namespace IpsQr {

QImage QrImage(const TMonoBitmap& bitmap) {
  QImage img(bitmap.width, bitmap.height, QImage::Format_Mono);
  img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  img.fill(0);
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x)
      if (bitmap.Black(x, y)) img.setPixel(x, y, 1);
  return img;
}

void AddIpsQrViews(report::TReport& r, int leftOffset, bool transferOrder) {
  report::TPage& page = r.FirstPage();
  report::TView& pic = page.AddView(report::ViewClass::Picture, "IpsQrPicture");
  pic.left = leftOffset + (transferOrder ? 632 : 606);
  pic.top = transferOrder ? 282 : 201;
  pic.width = pic.height = transferOrder ? 82 : 124;
  pic.stretched = true;
  pic.keepAspect = true;
  if (transferOrder) return;
  report::TView& caption = page.AddView(report::ViewClass::Memo, "IpsQrCaption");
  caption.left = pic.left;
  caption.top = 185;
  caption.width = pic.width;
  caption.height = 14;
  caption.fontName = "Arial";
  caption.fontSize = 8;
  caption.align = Qt::AlignHCenter | Qt::AlignVCenter;
  caption.wordWrap = false;
  caption.text = QStringLiteral("NBS IPS QR");
}

void FillIpsQrPictures(report::TBand& band, const db::Query& query, bool transferOrder) {
  if (band.type != report::BandType::MasterData) return;
  for (report::TView* v : band.views) {
    if (v->cls != report::ViewClass::Picture || v->name != "IpsQrPicture") continue;
    TMonoBitmap bitmap;
    RenderQrBitmap(transferOrder ? BuildIpsQrPayloadPrenos(query) : BuildIpsQrPayloadUplata(query),
                   bitmap);
    v->picture = QrImage(bitmap);
  }
}

}  // namespace IpsQr
