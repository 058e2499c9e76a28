// The report views of the NBS IPS QR code.
#include <QImage>
#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>

#include "IpsQr.h"
#include "report/Report.h"

namespace IpsQr {

namespace {

// Pictures of the last texts drawn; a text always gives the same symbol.
struct QrCache {
  // Bounds the store: once 4096 pictures are held, the next new text empties the whole map before
  // its own picture goes in, so the map never holds more than 4096 entries through Get.
  static constexpr size_t kMax = 4096;
  std::unordered_map<std::string, QImage> images;
  // A hit returns the stored picture without encoding. A miss encodes first, so a text too long
  // for the symbol throws before anything is stored.
  QImage Get(const std::string& text) {
    if (auto it = images.find(text); it != images.end()) return it->second;
    TMonoBitmap bitmap;
    RenderQrBitmap(text, bitmap);
    if (images.size() >= kMax) images.clear();
    return images.emplace(text, QrImage(bitmap)).first->second;
  }
};

// One store per process, built on first use. Get, ClearQrCache and WarmQrCache all share it
// without a lock, so it is touched only from the calling thread.
QrCache& Cache() {
  static QrCache cache;
  return cache;
}

}  // namespace

void ClearQrCache() { Cache().images.clear(); }

void WarmQrCache(const std::vector<std::string>& texts) {
  std::vector<const std::string*> todo;
  for (const auto& t : texts)
    if (!Cache().images.count(t)) todo.push_back(&t);
  if (todo.empty()) return;
  // Emptied before drawing rather than trimmed, so the pictures being warmed all go into a fresh
  // map.
  if (Cache().images.size() + todo.size() > QrCache::kMax) Cache().images.clear();
  std::vector<QImage> done(todo.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // next++ hands each index to exactly one thread, so every done[i] has a single writer. The map
    // itself is not touched until the threads are joined.
    for (size_t i; (i = next++) < todo.size();) {
      TMonoBitmap bitmap;
      RenderQrBitmap(*todo[i], bitmap);
      done[i] = QrImage(bitmap);
    }
  };
  // hardware_concurrency may report 0, hence the lower bound of 1. The calling thread works too,
  // so 8 cores give 7 extra threads plus the caller.
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> threads;
  for (unsigned i = 1; i < n; ++i) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
  // A text listed twice is drawn twice; emplace keeps the first picture and drops the second.
  for (size_t i = 0; i < todo.size(); ++i) Cache().images.emplace(*todo[i], std::move(done[i]));
}

// Format_Mono packs 8 pixels per byte, most significant bit first. fill(1) makes every pixel
// white, then a black pixel clears its bit: x = 10 clears mask 0x20 of byte 1.
QImage QrImage(const TMonoBitmap& bitmap) {
  QImage img(bitmap.width, bitmap.height, QImage::Format_Mono);
  img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});  // 0 black, 1 white
  img.fill(1);
  for (int y = 0; y < bitmap.height; ++y) {
    uchar* line = img.scanLine(y);
    const uint8_t* px = bitmap.pixels.data() + static_cast<size_t>(y) * bitmap.width;
    for (int x = 0; x < bitmap.width; ++x)
      if (px[x]) line[x >> 3] &= static_cast<uchar>(~(0x80 >> (x & 7)));
  }
  return img;
}

void AddIpsQrViews(report::TReport& r, int leftOffset, bool transferOrder) {
  report::TPage& page = r.FirstPage();
  report::TView& pic = page.AddView(report::ViewClass::Picture, "IpsQrPicture");
  // Transfer order: an 82 pixel square at 632 + offset, 282. Cash payment: a 124 pixel square at
  // 606 + offset, 201.
  pic.left = leftOffset + (transferOrder ? 632 : 606);
  pic.top = transferOrder ? 282 : 201;
  pic.width = pic.height = transferOrder ? 82 : 124;
  pic.stretched = true;
  pic.keepAspect = true;
  if (transferOrder) return;
  report::TView& caption = page.AddView(report::ViewClass::Memo, "IpsQrCaption");
  caption.left = pic.left;
  // Top 185 plus height 14 ends at 199, two units above the cash-payment picture.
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
    v->picture =
        Cache().Get(transferOrder ? BuildIpsQrPayloadPrenos(query) : BuildIpsQrPayloadUplata(query));
  }
}

}  // namespace IpsQr
