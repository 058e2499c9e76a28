// A program killed in the middle of a copy, a template save or a duplicate
// removal leaves a sound database holding all of the change or none of it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "KilledChild.h"
#include "OrderCopies.h"
#include "RegistersTest.h"
#include "Templates.h"

using registers_test::Order;
using registers_test::RegistersTest;
using testing_support::OpenDb;

namespace {

using Command = std::function<void(db::Transaction&)>;

struct KillTest : RegistersTest {
  std::string before, after;

  // Makes the orders, then learns the change's end state on a copy.
  void Prepare(int orders, bool repeat, const Command& command) {
    for (int i = 0; i < orders; ++i) {
      Order o;
      o.platilac = "Platilac " + std::to_string(repeat ? i % 10 : i) + std::string(200, '.');
      AddOrder(o);
    }
    db->tr.Commit();
    db.reset();  // no connection of ours may cross the fork
    before = CommittedContent(path);
    const std::string copy = dir.file("copy.db");
    std::filesystem::copy_file(path, copy);
    {
      OpenDb d(copy);
      command(d.tr);
    }
    after = CommittedContent(copy);
    ASSERT_NE(before, after);
  }

  // Kills at the first, a middle and the last changed row, at the commit and
  // after a few times; a tiny page cache puts changes into the file before
  // their commit. Each must leave all or none; the kills before the commit none.
  void KillEverywhere(long changes, const Command& command) {
    using std::chrono::microseconds;
    const testing_support::KillPoint points[] = {
        {1, {}}, {changes / 2, {}}, {changes, {}}, {0, {}},
        {-1, microseconds(3000)}, {-1, microseconds(30000)}, {-1, microseconds(300000)},
    };
    int none = 0;
    for (const auto& p : points) {
      const std::string file = dir.file("kill.db");
      const int ended = testing_support::WorkKilledAt(path, file, p, [&](OpenDb& d) {
        d.conn.ExecuteDirect("PRAGMA cache_size=2");
        command(d.tr);
      });
      if (p.atChange >= 0) {
        EXPECT_EQ(ended, SIGKILL) << p.atChange;
      }
      EXPECT_EQ(CommittedRows(file, "PRAGMA integrity_check"), "ok\n");
      const std::string found = CommittedContent(file);
      EXPECT_TRUE(found == before || found == after) << p.atChange << " " << p.after.count();
      if (found == before) ++none;
    }
    EXPECT_GE(none, 4);
  }
};

std::vector<int64_t> Ids(int n) {
  std::vector<int64_t> ids;
  for (int i = 1; i <= n; ++i) ids.push_back(i);
  return ids;
}

TEST_F(KillTest, CopyToPreparation) {
  const Command copy = [](db::Transaction& tr) { registers::CopyOrdersToPreparation(tr, Ids(400)); };
  Prepare(400, false, copy);
  KillEverywhere(400, copy);
}

TEST_F(KillTest, TemplateSave) {
  const Command save = [](db::Transaction& tr) {
    registers::SaveOrdersToTemplate(tr, 0, "Šablon", Ids(400));
  };
  Prepare(400, false, save);
  KillEverywhere(401, save);  // the template's row, then its items
}

TEST_F(KillTest, DuplicateRemoval) {
  const Command remove = [](db::Transaction& tr) { registers::RemoveDuplicateOrders(tr, Ids(1000)); };
  Prepare(1000, true, remove);
  KillEverywhere(990, remove);
}

}  // namespace
