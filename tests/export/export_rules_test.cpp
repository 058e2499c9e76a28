// The field-fitting rules and the validation that refuses what a bank's
// program could not read, each message with the order it names.
#include <gtest/gtest.h>

#include <map>

#include "Export.Nalozi.h"
#include "ExportFixture.h"

using namespace ExportNalozi;
using namespace export_test;

namespace {

// Returns the EExportValidation message, or "" when f completes. Any other exception passes
// through to the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EExportValidation& e) {
    return e.what();
  }
  return "";
}

// ------------------------------------------------------------ text fitting

TEST(TextRules, FitText) {
  // FitText trims, transliterates Serbian Latin letters (Đ to DJ) and pads with blanks to the
  // width. It refuses other non-ASCII and control bytes, and the first offending byte decides
  // which message. A too-long message quotes the trimmed text: " Ćirić\r\n" at width 4 trims to
  // "Ćirić", whose "Ciric" has 5 places. Likewise "ĐĐĐ" becomes "DJDJDJ", 6 places, over 5.
  struct Case {
    std::string text;
    int width;
    std::string result;  // or the message
  } cases[] = {
      {"  Đorđe Šuć  ", 12, "DJordje Suc "},
      {"čćšđžČĆŠĐŽ", 12, "ccsdjzCCSDJZ"},
      {"", 3, "   "},
      {"abc", 3, "abc"},
      {"Ђорђе", 10, "Tekst sadrži znak koji ovaj TXT format ne podržava. Koristite latinicu bez posebnih znakova."},
      {"café", 10, "Tekst sadrži znak koji ovaj TXT format ne podržava. Koristite latinicu bez posebnih znakova."},
      {"a\r\nb", 10, "Tekst sadrži nedozvoljen kontrolni znak."},
      {"a\tb", 10, "Tekst sadrži nedozvoljen kontrolni znak."},
      // The first offending byte decides.
      {"a\x01é", 10, "Tekst sadrži nedozvoljen kontrolni znak."},
      {"a\x7F" "b", 10, "Tekst sadrži nedozvoljen kontrolni znak."},
      {"a\x7F" "é", 10, "Tekst sadrži nedozvoljen kontrolni znak."},
      {"é\x7F", 10, "Tekst sadrži znak koji ovaj TXT format ne podržava. Koristite latinicu bez posebnih znakova."},
      {"Ćirić", 3, "Podatak \"Ćirić\" je predugačak za ovaj format (najviše 3 mesta)."},
      {" Ćirić\r\n", 4, "Podatak \"Ćirić\" je predugačak za ovaj format (najviše 4 mesta)."},
      // Transliteration may push a text past the width: "DJ" is two bytes, as is "Đ".
      {"ĐĐĐ", 5, "Podatak \"ĐĐĐ\" je predugačak za ovaj format (najviše 5 mesta)."},
  };
  for (const Case& c : cases) {
    std::string got;
    try {
      got = FitText(c.text, c.width);
    } catch (const EExportValidation& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.result) << c.text;
  }
}

TEST(TextRules, ZeroPaddingAndDigits) {
  // Surrounding blanks are trimmed before padding ("  12 " becomes "00012"), and letters are
  // padded, not refused. The overflow message quotes the input as given, blanks included.
  EXPECT_EQ(ZeroPadLeft(" 12 ", 5), "00012");
  EXPECT_EQ(ZeroPadLeft("", 3), "000");
  EXPECT_EQ(ZeroPadLeft("ab", 4), "00ab");
  EXPECT_EQ(ErrorOf([] { ZeroPadLeft("123456", 5); }),
            "Broj \"123456\" ne može stati u polje od 5 mesta.");
  EXPECT_EQ(ErrorOf([] { ZeroPadLeft(" 123456", 5); }),
            "Broj \" 123456\" ne može stati u polje od 5 mesta.");
  // ZeroPadOrBlank gives blanks for 0, for empty text and for a value that does not fit 32 bits.
  EXPECT_EQ(ZeroPadOrBlank("0", 2), "  ");
  EXPECT_EQ(ZeroPadOrBlank("", 2), "  ");
  EXPECT_EQ(ZeroPadOrBlank("7", 2), "07");
  EXPECT_EQ(ZeroPadOrBlank("97", 2), "97");
  EXPECT_EQ(ZeroPadOrBlank("99999999999", 2), "  ");  // beyond 32 bits: no number
  EXPECT_EQ(KeepDigits("a1-2 3x"), "123");
}

TEST(TextRules, LinesAndXml) {
  const std::string party = "Ana\r\nNjegoševa 5\r\n";
  // GetTextLine counts lines from 0 and splits on CR, LF or CR LF. Each line is trimmed, and an
  // index out of range, negative included, yields "".
  EXPECT_EQ(GetTextLine(party, 0), "Ana");
  EXPECT_EQ(GetTextLine(party, 1), "Njegoševa 5");
  EXPECT_EQ(GetTextLine(party, 2), "");
  EXPECT_EQ(GetTextLine("a\rb\nc", 2), "c");
  EXPECT_EQ(GetTextLine("a\n\n c \n", 2), "c");
  EXPECT_EQ(GetTextLine("a", -1), "");
  // FlattenLines trims the whole text, then turns each CR and each LF into a blank, so CR LF
  // becomes two blanks.
  EXPECT_EQ(FlattenLines("a\r\nb"), "a  b");
  EXPECT_EQ(FlattenLines("\r\n a\nb \r\n"), "a b");
  EXPECT_EQ(EscapeXmlText("A & B's <C>"), "A &amp; B&apos;s &lt;C&gt;");
  // An existing entity is escaped again, as its & is plain text. Diacritics are transliterated and
  // line breaks flattened as well.
  EXPECT_EQ(EscapeXmlText("&amp; \"x\""), "&amp;amp; &quot;x&quot;");
  EXPECT_EQ(EscapeXmlText("Račun\r\nŽ"), "Racun  Z");
}

TEST(TextRules, AccountsAmountsDates) {
  // The dashed form pads the middle part to 13 digits, and the normalized form also drops the
  // dashes. Both check the two control digits; 55 instead of 54 is refused.
  EXPECT_EQ(FormatAccountDashed("160-123456-54"), "160-0000000123456-54");
  EXPECT_EQ(NormalizeExportAccount("160-123456-54"), "160000000012345654");
  EXPECT_EQ(ErrorOf([] { NormalizeExportAccount("160-123456-55"); }),
            "Kontrolni broj tekućeg računa nije ispravan. Proverite ceo broj računa.");
  // Amounts are rounded to cents with halves going up: 0.125 gives 13 cents, shown as 0.13.
  EXPECT_EQ(FormatAmountCents(Money::FromDouble(7.5)), "750");
  EXPECT_EQ(FormatAmountCents(Money::FromDouble(0.125)), "13");
  EXPECT_EQ(FormatAmountDot(Money::FromDouble(7.5)), "7.50");
  EXPECT_EQ(FormatAmountDot(Money::FromDouble(0.125)), "0.13");
  EXPECT_EQ(FormatAmountDot(Money::FromDouble(1500)), "1500.00");
  const TDateTime d = dt::EncodeDate(2026, 3, 5);
  EXPECT_EQ(FormatDateDdMmYy(d), "050326");
  EXPECT_EQ(FormatDateDdMmYyyy(d), "05032026");
  EXPECT_EQ(FormatIsoDateTime(d), "2026-03-05T08:00:00");
  EXPECT_EQ(FormatDateDdMmYy(dt::EncodeDate(2000, 12, 31)), "311200");
}

// Four orders. mod_1 = 0 and mod_2 = NULL both read as "", and column names are matched regardless
// of case. NULL iznos reads as zero Money, and NULL datum as today from the fixed clock.
// Unreadable text and 1e12 as dates throw SqlError.
TEST(FieldReads, NullsZerosAndTheCurrentRowKept) {
  Db db;
  db.Insert(With(ValidOrder(), {{"mod_1", I(0)}, {"mod_2", N()}, {"iznos", R(100.25)}}));
  db.Insert(With(ValidOrder(), {{"iznos", N()}, {"datum", N()}, {"mod_1", I(97)}}));
  db.Insert(With(ValidOrder(), {{"iznos", R(0.005)}, {"datum", T("nije datum")}}));
  // A number that is no day of a four-digit year would break the fixed widths.
  db.Insert(With(ValidOrder(), {{"iznos", R(1)}, {"datum", R(1e12)}}));
  db::Query& q = db.Open();
  EXPECT_EQ(GetFieldIntText(q, "mod_1"), "");
  EXPECT_EQ(GetFieldIntText(q, "MOD_2"), "");
  EXPECT_EQ(GetFieldText(q, "poz_1"), "");
  q.Next();
  EXPECT_EQ(GetFieldIntText(q, "mod_1"), "97");
  EXPECT_EQ(GetFieldAmount(q, "iznos"), Money{});
  EXPECT_EQ(GetFieldDateOrToday(q, "datum"), dt::EncodeDate(2026, 12, 15));
  EXPECT_EQ(GetFieldDateOrToday(q, "d_valute"), dt::EncodeDate(2026, 3, 6));
  // 100.25 + NULL + 0.005 + 1 gives 10,025 + 0 + 1 + 100 = 10,126 cents, with 0.005 rounded up to
  // 1 cent.
  EXPECT_EQ(SumAmountCents(q), "10126");
  EXPECT_EQ(CountRecords(q), 4);
  // Summing and counting walk all rows, yet the cursor must end on the row it started from.
  EXPECT_EQ(q.RecNo(), 1u);
  q.Next();
  EXPECT_THROW(GetFieldDateOrToday(q, "datum"), db::SqlError);
  q.Next();
  EXPECT_THROW(GetFieldDateOrToday(q, "datum"), db::SqlError);
  EXPECT_THROW(GetFieldText(q, "nema_kolone"), db::SqlError);
}

// -------------------------------------------------------------- validation

struct RowCase {
  // formats lists where the expectation is checked, so the same change can carry different
  // messages in different formats.
  const char* what;
  Row changes;
  std::vector<int> formats;
  std::string message;  // after "Nalog 1: "; empty: the order passes
};

const std::vector<int> kAll{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// One letter over the 35-place limit of the name fields.
const std::string k36(36, 'A');
const std::string kTooLong36 =
    "Podatak \"" + k36 + "\" je predugačak za ovaj format (najviše 35 mesta).";

std::vector<RowCase> RowCases() {
  // Worked limits in the cases below: 10,000.00 is 1,000,000 cents, 7 digits, which is too many
  // for format 9's 6 places. 1,000,000.00 is 100,000,000 cents, 9 digits, over format 1's 8 places
  // but within format 3's.
  return {
      {"valid", {}, kAll, ""},
      {"payer name", {{"platilac", T("\r\nGlavna 1\r\n")}}, kAll, "Naziv platioca nije popunjen."},
      {"recipient name", {{"primalac", N()}}, kAll, "Naziv primaoca nije popunjen."},
      {"purpose", {{"opis", T(" \r\n \r\n")}}, kAll, "Svrha plaćanja nije popunjen."},
      {"payer account", {{"rn_pl", T("160-123456-55")}}, kAll,
       "Račun platioca: Kontrolni broj tekućeg računa nije ispravan. Proverite ceo broj računa."},
      {"recipient account", {{"rn_pr", T("abc")}}, kAll,
       "Račun primaoca: Račun mora imati oblik 3 cifre banke, 1 do 13 cifara partije i 2 "
       "kontrolne cifre."},
      {"lower-case currency", {{"valuta", T("rsd")}}, kAll,
       "Valuta mora imati tri velika slova (npr. RSD)."},
      {"currency trimmed", {{"valuta", T("RSD ")}}, kAll, ""},
      {"EUR refused", {{"valuta", T("EUR")}}, {0, 2, 3, 4, 5, 7, 8, 9},
       "Ovaj format ne prenosi izabranu valutu. Dozvoljeni su samo RSD nalozi."},
      {"EUR accepted", {{"valuta", T("EUR")}}, {1, 6}, ""},
      {"no payment code", {{"sif_pl", N()}}, kAll, "Šifra plaćanja mora imati 3 do 3 cifara."},
      {"payment code 0", {{"sif_pl", I(0)}}, kAll, "Šifra plaćanja mora imati 3 do 3 cifara."},
      {"payment code letters", {{"sif_pl", T("22a")}}, kAll,
       "Šifra plaćanja mora sadržati samo cifre."},
      {"model of 3 digits", {{"mod_1", I(123)}, {"poz_1", T("1")}}, kAll,
       "Model platioca mora imati 1 do 2 cifara."},
      {"negative model", {{"mod_2", I(-5)}, {"poz_2", T("1")}}, kAll,
       "Model primaoca mora sadržati samo cifre."},
      {"model 0, no reference", {{"mod_1", I(0)}, {"poz_1", T("")}}, kAll, ""},
      {"no model, any reference", {{"mod_1", N()}, {"poz_1", T("x-y z")}}, kAll, ""},
      {"model 11, no reference", {{"mod_1", I(11)}, {"poz_1", T(" ")}}, kAll,
       "Poziv na broj platioca nije popunjen."},
      {"model 11, no credit reference", {{"mod_2", I(11)}, {"poz_2", N()}}, kAll,
       "Poziv na broj primaoca nije popunjen."},
      {"model 97 with blanks and dashes", {{"mod_2", I(97)}, {"poz_2", T("38 2026-000123")}}, kAll,
       ""},
      {"model 97 swapped digits", {{"mod_2", I(97)}, {"poz_2", T("38 2026-000132")}}, kAll,
       "Poziv na broj primaoca po modelu 97 nema ispravan kontrolni broj."},
      {"model 97, 2 digits", {{"mod_1", I(97)}, {"poz_1", T("12")}}, kAll,
       "Poziv na broj platioca po modelu 97 mora imati 3 do 23 cifara."},
      {"model 97, 24 digits", {{"mod_1", I(97)}, {"poz_1", T(std::string(24, '1'))}}, kAll,
       "Poziv na broj platioca po modelu 97 mora imati 3 do 23 cifara."},
      {"model 97, letters", {{"mod_1", I(97)}, {"poz_1", T("38a")}}, kAll,
       "Poziv na broj platioca po modelu 97 mora sadržati samo cifre."},
      {"no amount", {{"iznos", N()}}, kAll, "Iznos nije popunjen."},
      {"amount 0", {{"iznos", R(0)}}, kAll, "Iznos za bankarski izvoz mora biti veći od nule."},
      {"amount under half a cent", {{"iznos", R(0.004)}}, kAll,
       "Iznos za bankarski izvoz mora biti veći od nule."},
      {"negative amount", {{"iznos", R(-5)}}, kAll,
       "Iznos za bankarski izvoz mora biti veći od nule."},
      {"amount out of range", {{"iznos", R(1e16)}}, kAll, "Ukupan iznos prelazi dozvoljeni opseg."},
      {"unreadable date", {{"d_valute", T("sutra")}}, kAll,
       "Polje \"d_valute\": \"sutra\" nije ispravan datum."},
      {"tab in credit reference, fixed width", {{"poz_2", T("a\tb")}}, {0, 1, 2, 3, 4, 5, 9},
       "Tekst sadrži nedozvoljen kontrolni znak."},
      {"tab in credit reference, other formats", {{"poz_2", T("a\tb")}}, {6, 7, 8},
       "Polje poz_2 sadrži nedozvoljen kontrolni znak."},
      {"line break in a column never written", {{"mesto", T("a\nb")}}, kAll,
       "Polje mesto sadrži nedozvoljen kontrolni znak."},
      {"line breaks in party and purpose", {{"opis", T("a\r\nb\rc\n")}, {"primalac", T("A\nB\rC")}},
       kAll, ""},
      {"semicolon in an unwritten column", {{"mesto", T("a;b")}}, {7},
       "Polje mesto sadrži znak ; koji razdvaja podatke u ovom formatu."},
      {"semicolon elsewhere", {{"mesto", T("a;b")}, {"opis", T("1;2")}}, {0, 1, 2, 3, 4, 5, 6, 8, 9},
       ""},
      {"36-letter recipient", {{"primalac", T(k36 + "\r\n")}}, {0, 1, 2, 4, 5}, kTooLong36},
      // HALCOM MULTI writes the name with the address behind a comma.
      {"36-letter recipient, HALCOM MULTI", {{"primalac", T(k36 + "\r\n")}}, {3},
       "Podatak \"" + k36 + ",\" je predugačak za ovaj format (najviše 35 mesta)."},
      {"36-letter recipient fits", {{"primalac", T(k36 + "\r\n")}}, {6, 7, 8, 9}, ""},
      {"Cyrillic recipient", {{"primalac", T("Ђорђе\r\n")}}, {0, 1, 2, 3, 4, 5, 9},
       "Tekst sadrži znak koji ovaj TXT format ne podržava. Koristite latinicu bez posebnih "
       "znakova."},
      {"Cyrillic recipient, no fixed width", {{"primalac", T("Ђорђе\r\n")}}, {6, 7, 8}, ""},
      {"10,000.00", {{"iznos", R(10000)}}, {9},
       "Podatak \"1000000\" je predugačak za ovaj format (najviše 6 mesta)."},
      {"10,000.00 elsewhere", {{"iznos", R(10000)}}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, ""},
      {"9,999.99", {{"iznos", R(9999.99)}}, {9}, ""},
      {"1,000,000.00", {{"iznos", R(1000000)}}, {1},
       "Podatak \"100000000\" je predugačak za ovaj format (najviše 8 mesta)."},
      {"1,000,000.00 multi", {{"iznos", R(1000000)}}, {3}, ""},
      {"long payer name, header formats", {{"platilac", T(k36 + "\r\n")}}, {1, 3}, kTooLong36},
      {"long payer place, HALCOM MULTI", {{"platilac", T("A\r\nB\r\n12345678901\r\n")}}, {3},
       "Podatak \"12345678901\" je predugačak za ovaj format (najviše 10 mesta)."},
      {"recipient with address, HALCOM MULTI", {{"primalac", T("Kupac doo\r\nSporedna ulica 222222222222\r\n")}},
       {3}, "Podatak \"Kupac doo, Sporedna ulica 222222222222\" je predugačak za ovaj format (najviše 35 "
            "mesta)."},
  };
}

// Each case empties the table and gives its single order id 1, so every message is prefixed "Nalog
// 1: ".
TEST(Validation, EachRuleOfOneOrder) {
  Db db;
  for (const RowCase& c : RowCases()) {
    db::Execute(db.tr(), "delete from nalozi");
    db.Insert(With(With(ValidOrder(), {{"id", I(1)}}), c.changes));
    db::Query& q = db.Open();
    for (const int format : c.formats) {
      const std::string got = ErrorOf([&] { ValidateExport(q, format, ""); });
      EXPECT_EQ(got, c.message.empty() ? "" : "Nalog 1: " + c.message)
          << c.what << ", format " << format;
    }
  }
}

// DEL is a control character as every byte below 32 is: wherever one of those
// is refused, in whichever format, DEL is refused with the same message.
TEST(Validation, DeleteIsRefusedAsEveryOtherControlCharacter) {
  // Each control character is placed between before and after in the given column and line. In
  // every format, the messages for \x01, tab, \x1F and DEL must be identical, and \x01 must be
  // named a control character.
  struct Place {
    const char* column;
    std::string before, after;  // the control character goes between them
  } places[] = {
      {"platilac", "Firma", " doo\r\nGlavna 1\r\nBeograd\r\n"},
      {"platilac", "Firma doo\r\nGlavna", " 1\r\nBeograd\r\n"},
      {"platilac", "Firma doo\r\nGlavna 1\r\nBeo", "grad\r\n"},
      {"primalac", "Kupac", " doo\r\nSporedna 2\r\nNovi Sad\r\n"},
      {"primalac", "Kupac doo\r\nSporedna", " 2\r\nNovi Sad\r\n"},
      {"primalac", "Kupac doo\r\nSporedna 2\r\nNovi", " Sad\r\n"},
      {"opis", "Promet", " robe\r\n"},
      {"opis", "Promet robe\r\nza", " mart\r\n"},
      {"poz_1", "12", "34"},
      {"poz_2", "12", "34"},
      {"mesto", "Beo", "grad"},
  };
  Db db;
  for (const Place& p : places) {
    for (const int format : kAll) {
      std::map<char, std::string> refused;
      for (const char control : {'\x01', '\t', '\x1F', '\x7F'}) {
        db::Execute(db.tr(), "delete from nalozi");
        db.Insert(With(ValidOrder(), {{"id", I(1)}, {p.column, T(p.before + control + p.after)}}));
        refused[control] = ErrorOf([&] { ValidateExport(db.Open(), format, ""); });
      }
      SCOPED_TRACE(std::string(p.column) + " '" + p.before + "', format " + std::to_string(format));
      EXPECT_NE(refused['\x01'].find("kontrolni znak"), std::string::npos) << refused['\x01'];
      EXPECT_EQ(refused['\t'], refused['\x01']);
      EXPECT_EQ(refused['\x1F'], refused['\x01']);
      EXPECT_EQ(refused['\x7F'], refused['\x01']);
    }
  }
}

TEST(Validation, MessagesWithoutOrderPrefix) {
  Db db;
  db::Query& empty = db.Open();
  // With no rows the message is "Nema naloga za izvoz."; once closed, the list is reported as not
  // open. Neither message carries an order prefix.
  EXPECT_EQ(ErrorOf([&] { ValidateExport(empty, 0, ""); }), "Nema naloga za izvoz.");
  empty.Close();
  EXPECT_EQ(ErrorOf([&] { ValidateExport(empty, 0, ""); }), "Lista naloga za izvoz nije otvorena.");

  db.Insert(ValidOrder());
  db::Query& q = db.Open();
  // Format 9 takes a registration number of 1 to 10 digits only; 10 digits pass.
  EXPECT_EQ(ErrorOf([&] { ValidateExport(q, 9, "12345678901"); }),
            "Matični broj mora imati 1 do 10 cifara.");
  EXPECT_EQ(ErrorOf([&] { ValidateExport(q, 9, "12-34"); }), "Matični broj mora sadržati samo cifre.");
  EXPECT_EQ(ErrorOf([&] { ValidateExport(q, 9, "1234567890"); }), "");

  // Without an id column the row number names the order.
  db::Query noId(db.tr());
  // Without an id column the order is named by its row number, and the first missing column read
  // is valuta.
  noId.SQL.Add("select platilac, primalac, opis, rn_pl, rn_pr from nalozi");
  noId.Open();
  EXPECT_EQ(ErrorOf([&] { ValidateExport(noId, 0, ""); }), "Red 1: Polje \"valuta\" ne postoji.");
}

// Header formats 1 and 3 carry one payer account; the dashed and plain forms of the same account
// count as one. Format 1 also carries one currency. Order 3 has amount 0, so a passing pair moves
// the first error to "Nalog 3: ", proving orders 1 and 2 passed.
TEST(Validation, OnePayerAccountAndOneCurrencyForHeaderFormats) {
  struct Case {
    int format;
    Row second;
    std::string message;
  } cases[] = {
      {1, {{"valuta", T("EUR")}},
       "Nalog 2: FX fajl ima jednu valutu u zaglavlju. Izvezite svaku valutu zasebno."},
      {1, {{"rn_pl", T(kOtherAccount)}},
       "Nalog 2: Ovaj format ima jedan račun platioca u zaglavlju. Izvezite svaki račun zasebno."},
      {3, {{"rn_pl", T(kOtherAccount)}},
       "Nalog 2: Ovaj format ima jedan račun platioca u zaglavlju. Izvezite svaki račun zasebno."},
      {1, {{"rn_pl", T(kPayerAccountPlain)}}, ""},
      {3, {{"rn_pl", T(kPayerAccountPlain)}, {"platilac", T("Drugo ime\r\n")}}, ""},
      {0, {{"rn_pl", T(kOtherAccount)}}, ""},
      {6, {{"valuta", T("EUR")}}, ""},
  };
  for (const Case& c : cases) {
    Db db;
    db.Insert(With(ValidOrder(), {{"id", I(1)}}));
    db.Insert(With(With(ValidOrder(), {{"id", I(2)}}), c.second));
    db.Insert(With(ValidOrder(), {{"id", I(3)}, {"iznos", R(0)}}));
    db::Query& q = db.Open();
    const std::string got = ErrorOf([&] { ValidateExport(q, c.format, ""); });
    if (c.message.empty()) {  // the third order then fails on its own
      EXPECT_EQ(got.substr(0, 9), "Nalog 3: ") << c.format;
    } else {
      EXPECT_EQ(got, c.message) << c.format;
    }
  }
}

// Validation must put the cursor back where it found it, including past the last row, whether it
// fails or passes.
TEST(Validation, DatasetStaysOnItsRow) {
  Db db;
  db.Insert(ValidOrder());
  db.Insert(ValidOrder());
  db.Insert(With(ValidOrder(), {{"iznos", R(0)}}));
  db::Query& q = db.Open();
  q.Next();
  EXPECT_NE(ErrorOf([&] { ValidateExport(q, 0, ""); }), "");
  EXPECT_EQ(q.RecNo(), 1u);
  q.Next();
  q.Next();  // after the last row
  EXPECT_NE(ErrorOf([&] { ValidateExport(q, 0, ""); }), "");
  EXPECT_TRUE(q.Eof());
  db::Execute(db.tr(), "update nalozi set iznos = 5 where iznos = 0");
  db::Query& ok = db.Open();
  ok.Next();
  ValidateExport(ok, 7, "");
  EXPECT_EQ(ok.RecNo(), 1u);
}

// 99,999,999,999.99 is 9,999,999,999,999 cents. A hundred of them are 999,999,999,999,900, which
// fits the 15 places. Adding 100 cents gives 1,000,000,000,000,000, 16 digits, so format 3 refuses
// order 101, while format 0 has no such total.
TEST(Validation, RunningTotalTestedOnTheLastRowForMulti) {
  // 100 orders of the largest amount of 13 digits fill the 15 places of the
  // summary total; one more order of 1.00 no longer fits.
  Db db;
  for (int i = 0; i < 100; ++i) db.Insert(With(ValidOrder(), {{"iznos", R(99999999999.99)}}));
  db.Insert(With(ValidOrder(), {{"iznos", R(1)}}));
  db::Query& q = db.Open();
  EXPECT_EQ(ErrorOf([&] { ValidateExport(q, 3, ""); }),
            "Nalog 101: Broj \"1000000000000000\" ne može stati u polje od 15 mesta.");
  EXPECT_EQ(ErrorOf([&] { ValidateExport(q, 0, ""); }), "");
}

}  // namespace
