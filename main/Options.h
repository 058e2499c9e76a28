#pragma once
// The [Program] and [Opcije] keys of "Opcije.ini" as values, read with their
// defaults and written back in the file's order. No window needed.
#include <string>
#include <vector>

#include "ini/IniFile.h"

struct StoredOptions {
  // [Program]
  int ActivePage = 4;
  int IdFirmeDef = 1;
  int IdJediniceDef = 1;
  int idBankaPMDef = 0;
  int BrKopija = 1;
  bool AutoFil = true;
  bool BezDatuma = true;
  int id_vrste = 0;
  int id_statusa = 0;
  int id_onprintstatus = 1;
  int id_onexportstatus = 2;
  bool WS = false;
  int Height = 600;
  int Width = 840;
  // [Opcije]
  int PrinterSiv = 0;
  int PrinterSivTip = 1;
  std::string valuta = "RSD";
  std::string sifPlUplata = "189";
  std::string sifPlPrenos = "221";
  int PapirTip = 0;
  int PapirVel = 27;
  int PapirOrent = 0;
  int PlatilacPrimalac = 0;
  bool BlankoNalog = true;
  bool BrKopijaNaloga = true;
  bool AutoKorekcijaRN = false;
  bool StampajIpsQr = false;
  bool VrstaPismaMatricniLatinica = true;
  bool VrstaPismaMatricniCirilica = false;
};

StoredOptions ReadStoredOptions(const ini::IniSnapshot& ini);
// Sets [Program] then [Opcije] (the caller saves the snapshot once); a
// maximized window writes only WS=1 and leaves the stored size as it was.
void WriteStoredOptions(ini::IniSnapshot& ini, const StoredOptions& o, bool maximized);

// Margins and cut line of a laser page layout (0 one order, 1 several).
struct LayoutMargins {
  int top = 30;
  int left = 40;
  bool line = false;
};
LayoutMargins ReadLayoutMargins(const ini::IniSnapshot& ini, int layout);
void WriteLayoutMargins(ini::IniSnapshot& ini, int layout, const LayoutMargins& m);

// Backup retention as the options tab shows it: positions of 7, 30, 90, 0 days.
int RetentionDaysToPosition(int days);
int RetentionPositionToDays(int position);  // -1 for no position

// "LastTime" of [Backup]: "dd.mm.yyyy hh:nn:ss"; unreadable text reads as 0.
std::string FormatLastBackupTime(double time);
double ParseLastBackupTime(const std::string& text);

// The paper sizes offered for laser printing, position = stored value.
const std::vector<std::string>& PaperSizeNames();
