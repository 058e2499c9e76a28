// Helper of the CUPS end-to-end test (cups_raw_job.sh):
//   rawjob_tool listen <dir>            a printer on 127.0.0.1: writes its port
//                                       to <dir>/port and every connection's
//                                       bytes to <dir>/job-<n>
//   rawjob_tool print <queue> <dir>     a dot-matrix job of a sample order to
//                                       the queue, through PrintMatrixLayoutA,
//                                       with <dir> as the program's folder (no
//                                       database: the data folder is the
//                                       per-user one)
//   rawjob_tool raw <queue> <file>      the file's bytes as one raw job
//   rawjob_tool orders <queue> <dir>    three orders, two copies each, through
//                                       the print command's dot-matrix path,
//                                       with a database and the program's
//                                       folder in <dir>
// The queue is looked up by name in the printer list; the job goes by its
// position, as the options store it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Money.h"
#include "TestSupport.h"
#include "os/Files.h"
#include "printSiv.h"
#include "printer/RawPrinter.h"

namespace {

int Listen(const std::string& dir) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 4) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::perror("listen");
    return 1;
  }
  os::WriteFile(dir + "port.part", std::to_string(ntohs(addr.sin_port)) + "\n");
  std::rename((dir + "port.part").c_str(), (dir + "port").c_str());
  for (int n = 1;; ++n) {
    const int c = accept(s, nullptr, nullptr);
    if (c < 0) continue;
    std::string data;
    char buf[4096];
    for (ssize_t r; (r = read(c, buf, sizeof buf)) > 0;) data.append(buf, static_cast<size_t>(r));
    close(c);
    const std::string name = dir + "job-" + std::to_string(n);
    os::WriteFile(name + ".part", data);
    std::rename((name + ".part").c_str(), name.c_str());
  }
}

int IndexOf(const std::string& queue) {
  const auto& list = printer::Printer().Printers();
  const auto it = std::find(list.begin(), list.end(), queue);
  if (it == list.end()) {
    std::fprintf(stderr, "queue %s not in the printer list\n", queue.c_str());
    return -2;
  }
  return static_cast<int>(it - list.begin());
}

int PrintOrders(const std::string& queue, const std::string& dir) {
  os::SetProgramDir(dir);
  testing_support::CreateDatabase(dir + "baza.db");
  testing_support::OpenDb db(dir + "baza.db");
  for (int id = 1; id <= 3; ++id)
    db.exec("INSERT INTO nalozi (id, id_vrste, platilac, primalac, opis, valuta, iznos, sif_pl, rn_pl, "
            "rn_pr, mod_1, mod_2, hitno) VALUES (" + std::to_string(id) + ", 1, 'Platilac " +
            std::to_string(id) + "\r\nUlica\r\nMesto', 'Primalac', 'Svrha', 'RSD', " +
            std::to_string(id * 100) + ", 221, '160-1', '170-2', 0, 0, 0)");
  db::Query q(db.tr);
  q.SQL.Add("select * from nalozi S where id in (1,2,3)");
  q.Open();
  const int index = IndexOf(queue);
  if (index < 0) return 1;
  try {
    return printSiv::PrintOrdersMatrix(q, 2, 0, queue, index, {}) == 6 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orders failed: %s\n", e.what());
    return 1;
  }
}

int Send(const std::string& mode, const std::string& queue, const std::string& arg) {
  printer::TPrinter& p = printer::Printer();
  printSiv::TNalogSivlek job;
  job.stampac = queue;
  job.stampacIndex = IndexOf(queue);
  if (job.stampacIndex < 0) return 1;
  // Another printer is current before the job and must be again after it.
  const int before = job.stampacIndex == 0 ? -1 : 0;
  p.SetPrinterIndex(before);
  try {
    if (mode == "raw") {
      printSiv::SendRawToPrinter(job, os::ReadFile(arg));
    } else {
      os::SetProgramDir(arg);
      SetNumberSeparators({".", ","});
      job.platilac1 = "Ђорђе Ђукић";
      job.platilac2 = "Šabačka 5";
      job.platilac3 = "11000 Beograd";
      job.opis1 = "Uplata — ö";
      job.primalac1 = "Čistoća d.o.o.";
      job.sif_pl = "221";
      job.valuta = "RSD";
      job.iznos = FormatCentsGrouped(123450, CurrentNumberSeparators());
      job.rn_pl = "160-0000000123456-12";
      job.mod_1 = "0";
      job.rn_pr = "123-0000000001234-76";
      job.mod_2 = "97";
      job.poz_2 = "51-1234567";
      job.mesto = "Beograd";
      job.datum = dt::EncodeDate(2026, 12, 15);
      job.hitno = true;
      printSiv::PrintMatrixLayoutA(job, {});
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "send failed: %s\n", e.what());
    return 1;
  }
  if (p.PrinterIndex() != before || p.RawMode() || p.Printing()) {
    std::fprintf(stderr, "printer state not restored\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "listen" && argc == 3) return Listen(os::IncludeTrailingDelimiter(argv[2]));
  if ((mode == "print" || mode == "raw") && argc == 4) return Send(mode, argv[2], argv[3]);
  if (mode == "orders" && argc == 4) return PrintOrders(argv[2], os::IncludeTrailingDelimiter(argv[3]));
  std::fprintf(stderr,
               "usage: rawjob_tool listen <dir> | print <queue> <dir> | raw <queue> <file> | orders <queue> <dir>\n");
  return 2;
}
