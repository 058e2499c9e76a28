// Build-time tool: turns the help text (our own light markup) into help.pdf.
//   makehelp <source.txt> <output.pdf>
// Lines starting with "# " are headings, "- " list items, blank lines end a
// paragraph.
#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: makehelp <source.txt> <output.pdf>\n");
    return 2;
  }
  QApplication app(argc, argv);
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "makehelp: cannot read %s\n", argv[1]);
    return 1;
  }
  QTextStream ts(&in);
  // Reads the source as UTF-8 whatever the locale.
  ts.setEncoding(QStringConverter::Utf8);
  QString html = "<html><body style=\"font-family: 'DejaVu Sans'; font-size: 11pt;\">";
  QString para;
  bool inList = false;
  // Emits the gathered lines as one escaped paragraph and starts a new one.
  auto flush = [&] {
    if (!para.isEmpty()) html += "<p>" + para.toHtmlEscaped() + "</p>";
    para.clear();
  };
  while (!ts.atEnd()) {
    const QString line = ts.readLine();
    if (line.startsWith("# ")) {
      flush();
      // A heading also ends a list that is still open.
      if (inList) html += "</ul>", inList = false;
      html += "<h2>" + line.mid(2).toHtmlEscaped() + "</h2>";
    } else if (line.startsWith("- ")) {
      flush();
      if (!inList) html += "<ul>", inList = true;
      html += "<li>" + line.mid(2).toHtmlEscaped() + "</li>";
    } else if (line.trimmed().isEmpty()) {
      flush();
      if (inList) html += "</ul>", inList = false;
    } else {
      // Continuation lines are trimmed and joined by one space, so "a" followed by "  b" becomes
      // "a b".
      if (!para.isEmpty()) para += ' ';
      para += line.trimmed();
    }
  }
  // Writes the last paragraph and closes a list still open at the end of the file.
  flush();
  if (inList) html += "</ul>";
  html += "</body></html>";

  const QString outName = QString::fromLocal8Bit(argv[2]);
  // The PDF is written to a .tmp file first. The writer is destroyed at the end of the block,
  // before the rename.
  const QString tmpName = outName + ".tmp";
  {
    QPdfWriter pdf(tmpName);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    pdf.setTitle("DUVADIZ UDU - Pomoć");
    pdf.setCreator("DUVADIZ UDU");
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&pdf);
  }
  // QFile::rename does not replace an existing file, so the old output is removed first.
  QFile::remove(outName);
  if (!QFile::rename(tmpName, outName)) {
    std::fprintf(stderr, "makehelp: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
