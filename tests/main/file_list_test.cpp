// The file dialogs' list of files as the program shows it, over real files.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <fstream>
#include <map>
#include <memory>

#include "TestSupport.h"
#include "gui/QtTexts.h"

namespace {

// Each file's length is its size in bytes, and the map pairs it with the text expected in the size
// column. Below 1024 the size is a dotted count with the word form the number takes: 1, 21 and 101
// give "bajt", 22 gives "bajta", 11 to 14 and 111 give "bajtova". From 1024 on it is KiB with two
// decimals, so 50000 / 1024 = 48,828 shows as "48,83".
TEST(FileList, SizesReadAsSerbianCounts) {
  const std::map<int, std::string> sizes = {
      {0, "0 bajtova"},       {1, "1 bajt"},          {2, "2 bajta"},         {3, "3 bajta"},
      {4, "4 bajta"},         {5, "5 bajtova"},       {10, "10 bajtova"},     {11, "11 bajtova"},
      {12, "12 bajtova"},     {14, "14 bajtova"},     {15, "15 bajtova"},     {20, "20 bajtova"},
      {21, "21 bajt"},        {22, "22 bajta"},       {24, "24 bajta"},       {25, "25 bajtova"},
      {101, "101 bajt"},      {111, "111 bajtova"},   {112, "112 bajtova"},   {122, "122 bajta"},
      {1021, "1.021 bajt"},   {1023, "1.023 bajta"},   {1024, "1,00 KiB"},     {50000, "48,83 KiB"},
  };
  testing_support::TempDir dir;
  for (const auto& [size, text] : sizes)
    std::ofstream(dir.file(std::to_string(size) + ".bin"), std::ios::binary) << std::string(size_t(size), 'x');
  QFileSystemModel files;
  const QModelIndex root = files.setRootPath(QString::fromStdString(dir.path()));
  std::unique_ptr<QAbstractProxyModel> list(ui::NewLatinFileList(nullptr));
  list->setSourceModel(&files);
  // Rows are read through the proxy, so the source root must be mapped into it first.
  const QModelIndex shownRoot = list->mapFromSource(root);
  const auto shown = [&] {
    std::map<int, std::string> out;
    for (int r = 0; r < list->rowCount(shownRoot); ++r) {
      const QString name = list->index(r, 0, shownRoot).data().toString();
      out[name.chopped(4).toInt()] = list->index(r, 1, shownRoot).data().toString().toStdString();
    }
    return out;
  };
  QElapsedTimer waited;
  waited.start();
  // QFileSystemModel fills its rows asynchronously, so events are pumped in 20 ms slices until
  // every file is listed or 5 s pass. On a timeout, the comparison below reports the rows that are
  // missing.
  while (list->rowCount(shownRoot) < static_cast<int>(sizes.size()) && waited.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(shown(), sizes);
}

}  // namespace
