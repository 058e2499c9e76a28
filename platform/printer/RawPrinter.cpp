/*
 * Sends print jobs through CUPS: CupsBackend drives one job at a time, from StartDocument through
 * WriteData to FinishDocument, or CancelDocument to drop it. TPrinter sits above any backend and
 * keeps the cached printer list, the selected position (-1 means the system default) and whether a
 * document is open. It rejects calls made out of the order BeginDoc, Write, then EndDoc or Abort.
 * Printer() hands out one shared TPrinter built on first use; SetPrinterBackend replaces it.
 */
#include "printer/RawPrinter.h"

#include <cups/cups.h>

#include "printer/Printers.h"

namespace printer {

namespace {

std::string CupsError() {
  const char* s = cupsLastErrorString();
  // CUPS may give null or an empty message; a fixed text is used then.
  return s && *s ? s : "nepoznata greška";
}

class CupsBackend final : public TPrintBackend {
 public:
  // Destroying the backend mid-job cancels the job, so no half-sent job stays queued.
  ~CupsBackend() override { CancelDocument(); }

  std::vector<std::string> Printers() override { return InstalledPrinters(); }

  std::string DefaultPrinter() override {
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::string name;
    for (int i = 0; i < n; ++i)
      if (dests[i].is_default && !dests[i].instance) name = dests[i].name;
    cupsFreeDests(n, dests);
    return name;
  }

  void StartDocument(const std::string& printer, const std::string& title, bool raw) override {
    // Any unfinished earlier job is cancelled first, so job_ and open_ describe only the new one.
    CancelDocument();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0)
      throw EPrinter("Štampač \"" + printer + "\" nije primio posao: " + CupsError());
    // Stored before the document starts so that CancelDocument can cancel the job if the start
    // fails.
    printer_ = printer;
    job_ = job;
    // Raw passes the bytes to the printer unfiltered; the final 1 marks this as the job's last
    // document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), job, title.c_str(),
                          raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_AUTO, 1) != HTTP_STATUS_CONTINUE) {
      const std::string why = CupsError();
      CancelDocument();
      throw EPrinter("Štampač \"" + printer + "\" nije primio posao: " + why);
    }
    open_ = true;
  }

  void WriteData(std::string_view bytes) override {
    if (!open_) throw EPrinter("Dokument za štampu nije otvoren.");
    if (bytes.empty()) return;
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
      throw EPrinter("Slanje na štampač \"" + printer_ + "\" nije uspelo: " + CupsError());
  }

  void FinishDocument() override {
    if (!open_) throw EPrinter("Dokument za štampu nije otvoren.");
    // Cleared before finishing, so the CancelDocument after a failure only cancels and does not
    // finish again.
    open_ = false;
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer_.c_str()) != IPP_STATUS_OK) {
      const std::string why = CupsError();
      CancelDocument();
      throw EPrinter("Štampač \"" + printer_ + "\" nije završio posao: " + why);
    }
    // Zeroed so a later CancelDocument, the destructor's included, leaves the completed job alone.
    job_ = 0;
  }

  void CancelDocument() noexcept override {
    if (job_ <= 0) return;
    // The open document is finished before the job is cancelled; both results are ignored because
    // this must not throw.
    if (open_) cupsFinishDocument(CUPS_HTTP_DEFAULT, printer_.c_str());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, printer_.c_str(), job_, 0);
    open_ = false;
    job_ = 0;
  }

 private:
  std::string printer_;
  int job_ = 0;
  bool open_ = false;
};

std::unique_ptr<TPrinter>& Instance() {
  static std::unique_ptr<TPrinter> printer;
  return printer;
}

}  // namespace

std::unique_ptr<TPrintBackend> MakeCupsBackend() { return std::make_unique<CupsBackend>(); }

// A null backend falls back to CUPS.
TPrinter::TPrinter(std::unique_ptr<TPrintBackend> backend)
    : backend_(backend ? std::move(backend) : MakeCupsBackend()) {}

const std::vector<std::string>& TPrinter::Printers() {
  // The list is loaded once and kept until Refresh.
  if (!loaded_) Refresh();
  return printers_;
}

void TPrinter::Refresh() {
  printers_ = backend_->Printers();
  loaded_ = true;
  // A selection past the new list goes back to the default: index 3 with two printers now listed
  // becomes -1.
  if (index_ >= static_cast<int>(printers_.size())) index_ = -1;
}

void TPrinter::SetPrinterIndex(int index) {
  // -1 is accepted and selects the system default.
  if (index < -1 || index >= static_cast<int>(Printers().size()))
    throw EPrinter("Izabrani štampač ne postoji (pozicija " + std::to_string(index) +
                   " u listi štampača).");
  index_ = index;
}

std::string TPrinter::PrinterName() {
  // The default is asked each time and may be empty.
  if (index_ < 0) return backend_->DefaultPrinter();
  return Printers().at(static_cast<size_t>(index_));
}

void TPrinter::BeginDoc(const std::string& title) {
  if (printing_) throw EPrinter("Štampanje je već u toku.");
  const std::string name = PrinterName();
  if (name.empty()) throw EPrinter("Nijedan štampač nije instaliran.");
  backend_->StartDocument(name, title, raw_);
  // Set only after StartDocument succeeds, so a throw leaves nothing to end.
  printing_ = true;
}

void TPrinter::Write(std::string_view bytes) {
  if (!printing_) throw EPrinter("Dokument za štampu nije otvoren.");
  backend_->WriteData(bytes);
}

void TPrinter::EndDoc() {
  if (!printing_) throw EPrinter("Dokument za štampu nije otvoren.");
  printing_ = false;  // a failing finish leaves no open document behind
  backend_->FinishDocument();
}

void TPrinter::Abort() noexcept {
  if (!printing_) return;
  // Cleared first, so the printer is idle even while the cancel runs.
  printing_ = false;
  backend_->CancelDocument();
}

TPrinter& Printer() {
  auto& p = Instance();
  // Built on first use with the CUPS backend.
  if (!p) p = std::make_unique<TPrinter>(MakeCupsBackend());
  return *p;
}

void SetPrinterBackend(std::unique_ptr<TPrintBackend> backend) {
  // The old TPrinter is destroyed along with its selection and cached list; a null backend gives
  // CUPS.
  Instance() = std::make_unique<TPrinter>(std::move(backend));
}

}  // namespace printer
