/*
 * Collects what the program prints: StartDocument empties the buffer, WriteData appends each
 * chunk, and FinishDocument appends the buffer to the test's list. A cancelled document is
 * dropped, because CancelDocument leaves that list untouched.
 */
#pragma once
// A printer backend for window tests: one printer, every finished document kept.
#include <string>
#include <string_view>
#include <vector>

#include "printer/RawPrinter.h"

struct JobBackend : printer::TPrintBackend {
  // Points at the test's own list and is never freed here, so the list must outlive the backend.
  std::vector<std::string>* docs;
  std::string current;
  explicit JobBackend(std::vector<std::string>* d) : docs(d) {}
  std::vector<std::string> Printers() override { return {"Matricni"}; }
  std::string DefaultPrinter() override { return "Matricni"; }
  void StartDocument(const std::string&, const std::string&, bool) override { current.clear(); }
  void WriteData(std::string_view b) override { current.append(b); }
  void FinishDocument() override { docs->push_back(current); }
  void CancelDocument() noexcept override {}
};
