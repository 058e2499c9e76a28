#pragma once
// Dot-matrix print jobs: one payment order as one raw ESC/P job.
//
// Serbian Latin letters become one-byte codes of the printer's PC852 table and
// Cyrillic letters codes of its PC855 table; the job's set-up sequence selects
// the table the options tab names. Layout A is for the transfer and the
// cash-payment order, layout B for the third order kind.
#include <cstdint>
#include <string>
#include <string_view>

#include "db/Sql.h"
#include "os/DateTime.h"

namespace printSiv {

// One order as the layouts need it; refilled for every order and copy.
class TNalogSivlek {
 public:
  std::string platilac1, platilac2, platilac3;
  std::string opis1, opis2, opis3;
  std::string primalac1, primalac2, primalac3;
  std::string sif_pl;
  std::string valuta;
  std::string iznos;  // "#,##0.00" with the system's separators; empty for 0
  std::string rn_pl;
  std::string mod_1;
  std::string poz_1;
  std::string rn_pr;
  std::string mod_2;
  std::string poz_2;
  std::string mesto;
  TDateTime datum = 0;     // 0: no date
  TDateTime d_valute = 0;  // 0: no date
  std::string stampac;     // displayed name of the chosen printer
  int32_t stampacIndex = 0;  // its position in the system's printer list
  bool hitno = false;
};

// The options tab's two letter-table radio buttons, read at every job.
struct TLetterTables {
  bool latinica = true;   // "(CP852) - Latinica"
  bool cirilica = false;  // "(CP855) - Ćirilica"
};

// Fills every order field of the job from the current row of a query over
// whole `nalozi` rows; the printer name and index are left as they are.
void FillNalogSivlek(TNalogSivlek& job, const db::Query& order);

// Replaces every letter of the printer table by its one-byte code; all other
// bytes pass unchanged.
std::string MapPrinterLetters(std::string_view text);

// The set-up sequence: initialise, the chosen letter table, page length,
// left margin, letter quality.
std::string MatrixSetupSequence(const TLetterTables& tables);

// The whole job bytes of each layout (set-up, lines, form feed). A control
// byte (below 32, or 127) of the order's texts goes out as a space.
std::string BuildMatrixLayoutA(const TNalogSivlek& job, const TLetterTables& tables);
std::string BuildMatrixLayoutB(const TNalogSivlek& job, const TLetterTables& tables);

// Build the job, save it as "rorizer.txt" (DataStore::GetLastPrintPath: job
// bytes then CR LF) and send it raw to the printer at job.stampacIndex. A failure to
// save comes before sending, so that job is not printed.
void PrintMatrixLayoutA(const TNalogSivlek& job, const TLetterTables& tables);
void PrintMatrixLayoutB(const TNalogSivlek& job, const TLetterTables& tables);

// The dot-matrix path of the print command: for every order of the query,
// first to last, and every copy (none below 1), one job through layout B for
// the third order kind (kind position 2), else layout A. Returns the jobs sent.
int PrintOrdersMatrix(db::Query& orders, int copies, int kindPosition, const std::string& printerName,
                      int32_t printerIndex, const TLetterTables& tables);

// Sends the bytes as one raw document to the printer at job.stampacIndex; the
// printer object's current printer and raw mode are as before on every path.
void SendRawToPrinter(const TNalogSivlek& job, const std::string& bytes);

}  // namespace printSiv
