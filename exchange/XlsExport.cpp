/*
 * Writes the order query to an .xls sheet. Row 0 holds the captions, then each record becomes one
 * row whose nineteen cells follow the column order the order import reads, A to S. Each of the
 * three multi-line texts is split over three cells. The payment code, amount and both models go in
 * as numeric cells, the rest as text.
 */
#include "XlsExport.h"

#include "ListQueries.h"
#include "Money.h"
#include "spreadsheet/Workbook.h"
#include "spreadsheet/XlsWriter.h"

namespace XlsExport {

namespace {

const char* const kCaptions[19] = {
    "Platilac – naziv", "Platilac-adresa",   "Platilac-mesto",   "Svrha – I red",
    "Svrha – II red",   "Svrha – III red",   "Primalac – naziv", "Primalac – adresa",
    "Primalac – mesto", "Šifra plaćanja",    "Valuta",           "Iznos",
    "Račun 1",          "Model",             "Poziv na broj",    "Račun 2",
    "Model",            "Poziv na broj",     "Mesto prijema naloga"};

}  // namespace

void WriteOrdersXls(db::Query& dataset, const std::string& fileName, const std::string& sheetName) {
  using spreadsheet::XlsWriter;
  // Refused before the writer exists, so an overlong list creates nothing; 65535 data rows plus
  // the header row fill the sheet.
  if (dataset.RecordCount() > kMaxOrders)
    throw spreadsheet::ESpreadsheet("Lista ima " + std::to_string(dataset.RecordCount()) +
                                    " naloga, a Excel 97-2003 (.xls) list prima najviše " +
                                    std::to_string(kMaxOrders) +
                                    ". Suzite filter ili ograničite broj redova.");
  XlsWriter xls(sheetName);
  for (uint16_t c = 0; c < 19; ++c) xls.WriteText(0, c, kCaptions[c]);
  const auto right = XlsWriter::Align::Right;
  // Data rows start at 1, below the captions; the loop header advances row together with the
  // cursor.
  uint32_t row = 1;
  auto text = [&](uint16_t col, const std::string& s) {
    // Skipping empty texts keeps blank cells truly empty rather than holding an empty string.
    if (!s.empty()) xls.WriteText(row, col, s);  // an empty text leaves the cell empty
  };
  std::vector<std::string> payer, purpose, payee;
  for (dataset.First(); !dataset.Eof(); dataset.Next(), ++row) {
    SetThreeLineText(payer, dataset.FieldByName("PLATILAC").AsString());
    SetThreeLineText(purpose, dataset.FieldByName("OPIS").AsString());
    SetThreeLineText(payee, dataset.FieldByName("PRIMALAC").AsString());
    for (uint16_t i = 0; i < 3; ++i) {
      text(i, payer[i]);
      text(uint16_t(3 + i), purpose[i]);
      text(uint16_t(6 + i), payee[i]);
    }
    xls.WriteNumber(row, 9, double(dataset.FieldByName("SIF_PL").AsInteger()), right);
    text(10, dataset.FieldByName("VALUTA").AsString());
    // The float field goes through Money and RoundMoney before the cell gets a double back.
    const Money amount = RoundMoney(Money::FromDouble(dataset.FieldByName("IZNOS").AsFloat()));
    xls.WriteNumber(row, 11, amount.ToDouble(), right);
    text(12, dataset.FieldByName("RN_PL").AsString());
    xls.WriteNumber(row, 13, double(dataset.FieldByName("MOD_1").AsInteger()));
    text(14, dataset.FieldByName("POZ_1").AsString());
    text(15, dataset.FieldByName("RN_PR").AsString());
    xls.WriteNumber(row, 16, double(dataset.FieldByName("MOD_2").AsInteger()));
    text(17, dataset.FieldByName("POZ_2").AsString());
    text(18, dataset.FieldByName("MESTO").AsString());
  }
  xls.SaveToFile(fileName);
}

}  // namespace XlsExport
