// The payment-code register: the code as the editor reads it and as the
// row's key of every change.
#include <gtest/gtest.h>

#include <cstdint>

#include "PaymentCodes.h"
#include "RegistersTest.h"

using registers_test::ErrorOf;

namespace {

// A code is an optional sign followed by decimal digits that fit int32; leading zeros are allowed,
// while out of range values, spaces, a lone sign or any other character are refused.
TEST(PaymentCodeText, ConvertsAsAnInteger) {
  struct Case {
    const char* text;
    bool ok;
    int32_t code;
  } cases[] = {
      {"221", true, 221},          {"0221", true, 221},       {"-5", true, -5},
      {"+7", true, 7},             {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},    {"", false, 0},            {"-", false, 0},
      {"+-1", false, 0},           {"12a", false, 0},         {" 1", false, 0},
      {"1 ", false, 0},            {"1,5", false, 0},         {"šifra", false, 0},
  };
  for (const Case& c : cases) {
    int32_t code = 0;
    EXPECT_EQ(registers::TryParsePaymentCode(c.text, code), c.ok) << c.text;
    // Only the result of a successful parse is compared; what a refused text leaves in code is not
    // checked.
    if (c.ok) {
      EXPECT_EQ(code, c.code) << c.text;
    }
  }
}

struct PaymentCodesTest : registers_test::RegistersTest {
  std::string Codes() { return Rows("SELECT id,sifra,opis FROM sifre_placanja ORDER BY id"); }
};

TEST_F(PaymentCodesTest, TheCodeIdentifiesTheRowOfEveryChange) {
  // The table is emptied first, so the expected rows are only the two inserted here, with ids 1
  // and 2.
  db->exec("DELETE FROM sifre_placanja");
  registers::InsertPaymentCode(db->tr, 221, "Promet robe");
  registers::InsertPaymentCode(db->tr, -5, "   ");
  EXPECT_EQ(Codes(), "1|221|Promet robe\n2|-5|   \n");
  // The first code finds the row and the second is stored, so the id stays the same when the code
  // changes.
  registers::UpdatePaymentCode(db->tr, 221, 221, "Promet robe i usluga");
  registers::UpdatePaymentCode(db->tr, -5, 289, "Građani");  // the same row, moved to the new code
  EXPECT_EQ(Codes(), "1|221|Promet robe i usluga\n2|289|Građani\n");
  registers::DeletePaymentCode(db->tr, 289);
  EXPECT_EQ(CommittedRows(path, "SELECT id,sifra,opis FROM sifre_placanja"), "1|221|Promet robe i usluga\n");
}

TEST_F(PaymentCodesTest, ADeletionTheDatabaseRefusesChangesNothing) {
  // The trigger refuses to delete a code that an order still uses; its text must reach the caller,
  // and the committed content must stay the same.
  db->exec("CREATE TRIGGER u_upotrebi BEFORE DELETE ON sifre_placanja "
           "WHEN EXISTS (SELECT 1 FROM nalozi WHERE sif_pl=old.sifra) "
           "BEGIN SELECT RAISE(ABORT, 'šifra se koristi'); END");
  db->exec("INSERT INTO nalozi (sif_pl) VALUES (221)");
  db->tr.CommitRetaining();
  const std::string before = CommittedContent(path);
  EXPECT_EQ(ErrorOf([&] { registers::DeletePaymentCode(db->tr, 221); }), "šifra se koristi");
  db->tr.CommitRetaining();
  EXPECT_EQ(CommittedContent(path), before);
}

}  // namespace
