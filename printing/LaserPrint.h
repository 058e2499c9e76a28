#pragma once
// Laser printing of transfer and cash-payment orders through the report
// templates: the template of the order kind fitted to the options (paper,
// orientation, band height of the page layout, cut line, offsets, QR views)
// and the report's answers while it is prepared. No window needed.
#include <string>

#include "db/Sql.h"
#include "report/Report.h"

namespace laser {

// The print options of the options tab, as positions and values.
struct TLaserOptions {
  int kind = 0;            // NalogVrste: 0 transfer order, 1 cash-payment order
  int paperPosition = 27;  // PapirVel
  int orientation = 0;     // PapirOrent: 0 landscape, any other portrait
  int layout = 0;          // PapirTip: 0 one order per page, 1 several
  int marginTop = 30;      // MariginaTop
  int marginLeft = 40;     // MariginaLeft
  bool cutLine = false;    // PrikazLinije
  bool ipsQr = false;      // StampajIpsQr
  int printerType = 1;     // StampacSivTip: 0 dot-matrix, 1 laser
};

// Height of the master band with several orders per page.
inline constexpr int kSeveralOrdersBandHeight = 344;

// The Windows paper code of a position in the paper list: the list leaves out
// the codes 48 and 49.
int PaperCodeOfPosition(int position);
// "nalog_prenos.lrf" for kind 0, "nalog_uplata.lrf" for kind 1, in the folder.
std::string TemplatePath(const std::string& programDir, int kind);

// Loads the kind's template and fits it to the options (paper, band height,
// cut line, top margin, left offset of line and text views, QR views).
void LoadLaserReport(report::TReport& r, const std::string& programDir, const TLaserOptions& o);
// The fitting alone, on a loaded template.
void ApplyLaserLayout(report::TReport& r, const TLaserOptions& o);

// The amount variable `Upit."iznos"` (any letter case): the current order's
// amount rounded to whole cents, while the query is open. Other names are
// left alone.
void GetValue(const db::Query& upit, const std::string& name, report::TValue& value);
// At the start of a band: the QR pictures, when the code is printed.
void BeginBand(report::TBand& band, const db::Query& upit, const TLaserOptions& o);
// The QR pictures of every order of the query drawn ahead (orders the code
// refuses are left to the band event), when the code is printed.
void PrepareQrPictures(db::Query& upit, const TLaserOptions& o);
// Binds the events above, the amount format and the query to the report.
void BindReport(report::TReport& r, db::Query& upit, const TLaserOptions& o);

}  // namespace laser
