#pragma once
// The program's printer object: the system's printers, the current one, raw
// mode and documents, over CUPS. The state (current printer, raw mode, an open
// document) lives here, so callers can restore it and tests can see it; the
// CUPS work sits behind TPrintBackend, which tests may replace.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace printer {

// A printer or spooler failure; the message is the user's text.
class EPrinter : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where documents go. Printers() lists the queues in the order the system
// gives them; DefaultPrinter() names the system's default (empty: none).
class TPrintBackend {
 public:
  virtual ~TPrintBackend() = default;
  virtual std::vector<std::string> Printers() = 0;
  virtual std::string DefaultPrinter() = 0;
  // raw: the bytes go to the printer as they are, untouched by filters.
  virtual void StartDocument(const std::string& printer, const std::string& title, bool raw) = 0;
  virtual void WriteData(std::string_view bytes) = 0;
  virtual void FinishDocument() = 0;
  // Drops an unfinished document; never throws.
  virtual void CancelDocument() noexcept = 0;
};

// The CUPS backend: destinations of cupsGetDests2 without instances (the
// order of InstalledPrinters()), jobs through cupsCreateJob and
// cupsStartDocument, raw ones in CUPS_FORMAT_RAW. The server is CUPS's own
// choice (CUPS_SERVER, client.conf, the local scheduler).
std::unique_ptr<TPrintBackend> MakeCupsBackend();

class TPrinter {
 public:
  explicit TPrinter(std::unique_ptr<TPrintBackend> backend);

  // The installed printers, read on first use and again by Refresh.
  const std::vector<std::string>& Printers();
  void Refresh();

  // Position of the current printer in Printers(); -1 is the system default.
  int PrinterIndex() const { return index_; }
  // EPrinter when the position is outside -1 .. Printers().size() - 1.
  void SetPrinterIndex(int index);
  // Name of the current printer (the default's name for -1; empty when the
  // system has none).
  std::string PrinterName();

  bool RawMode() const { return raw_; }
  void SetRawMode(bool raw) { raw_ = raw; }

  bool Printing() const { return printing_; }
  void BeginDoc(const std::string& title);
  void Write(std::string_view bytes);
  void EndDoc();
  void Abort() noexcept;

 private:
  std::unique_ptr<TPrintBackend> backend_;
  std::vector<std::string> printers_;
  bool loaded_ = false;
  int index_ = -1;
  bool raw_ = false;
  bool printing_ = false;
};

// The program's one printer object (CUPS unless a backend was set).
TPrinter& Printer();
// Gives Printer() a new backend and a fresh state; null means CUPS again.
void SetPrinterBackend(std::unique_ptr<TPrintBackend> backend);

}  // namespace printer
