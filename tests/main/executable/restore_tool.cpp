// Helper of unfinished_copies.sh: the program started as a user starts it
// (the environment names its data folder), then its restore of a backup from
// the options tab, with the backup named on the command line as the file
// chosen and "Da" as the answer. Every box is written to stdout.
//   restore_tool <backup.db>
#include <QPushButton>
#include <cstdio>

#include "RunApplication.h"
#include "ScriptedDialogs.h"
#include "pocetna1.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: restore_tool <backup.db>\n");
    return 2;
  }
  const QString chosen = QString::fromLocal8Bit(argv[1]);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  ScriptedDialogs dialogs;
  auto program = StartProgram({});
  if (program->result != StartResult::Running) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  dialogs.files = {chosen};
  dialogs.answers = {ui::Result::Yes};
  std::printf("RESTORE %s\n", argv[1]);
  std::fflush(stdout);
  program->pocetna->RestoreBackup->click();
  for (const auto& m : dialogs.messages) std::printf("MESSAGE %s: %s\n", m.caption.c_str(), m.text.c_str());
  EndProgram(*program);
  return 0;
}
