// The typing rule of the date pickers, key by key, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DateTyping.h"

namespace {

std::string Utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Keys as letters: digits and separators as typed, B Backspace, D Delete,
// L and R the arrows, H Home, E End, A select all.
void Press(DateTyping& t, const std::string& keys) {
  for (char k : keys) {
    switch (k) {
      case 'B': t.Backspace(); break;
      case 'D': t.Delete(); break;
      case 'L': t.Left(); break;
      case 'R': t.Right(); break;
      case 'H': t.Home(); break;
      case 'E': t.End(); break;
      case 'A': t.SelectAll(); break;
      default:
        if (k >= '0' && k <= '9')
          t.Digit(char16_t(k));
        else
          t.Separator();
    }
  }
}

struct Case {
  const char* keys;
  int selected;     // the part selected when the typing begins (0 to 2), 3: the whole text
  const char* text;  // what the picker shows once the typing has ended
  DateTyping::Fault fault;
};

// The text the picker shows for 15 June 2026 is "15.06.2026."; its parts
// begin at 0, 3 and 6.
void Check(const Case& c, CalendarDay held = {2026, 6, 15}) {
  DateTyping t(u"dd.MM.yyyy.");
  t.SetRange({1752, 10, 1}, {9999, 12, 31});
  const int starts[] = {0, 3, 6};
  if (c.selected == 3)
    t.Load(u"15.06.2026.", held, 0, 11, 11);
  else
    t.Load(u"15.06.2026.", held, starts[c.selected], c.selected == 2 ? 4 : 2, 0);
  Press(t, c.keys);
  EXPECT_EQ(t.Finish(), c.fault) << c.keys;
  EXPECT_EQ(Utf8(t.Text()), c.text) << c.keys;
}

TEST(DateTyping, DatesTypedWithPointsOrDigitsOnly) {
  const Case cases[] = {
      // A point right after a part that ended by itself does not skip the next part.
      {"31.12.25", 0, "31.12.2025.", DateTyping::Fault::None},
      {"15.03.2026", 0, "15.03.2026.", DateTyping::Fault::None},
      {"05.01.2026", 0, "05.01.2026.", DateTyping::Fault::None},
      {"01.01.12", 0, "01.01.2012.", DateTyping::Fault::None},
      {"1.2.26", 0, "01.02.2026.", DateTyping::Fault::None},
      {"4.3.26", 0, "04.03.2026.", DateTyping::Fault::None},
      {"4326", 0, "04.03.2026.", DateTyping::Fault::None},
      {"150326", 0, "15.03.2026.", DateTyping::Fault::None},
      {"010112", 0, "01.01.2012.", DateTyping::Fault::None},
      {"311225", 0, "31.12.2025.", DateTyping::Fault::None},  // 31 waits for its month
      {"31122025", 0, "31.12.2025.", DateTyping::Fault::None},
      {"29.02.28", 0, "29.02.2028.", DateTyping::Fault::None},
      {"15.03.41", 0, "15.03.1941.", DateTyping::Fault::None},
      {"15.03.7", 0, "15.03.2007.", DateTyping::Fault::None},
      {"15/03-2026", 0, "15.03.2026.", DateTyping::Fault::None},  // any separator ends a part
      // Serbian as written, a space after each point: a run of separators,
      // or one right after a part ended by itself, skips no part.
      {"15. 4. 2026.", 0, "15.04.2026.", DateTyping::Fault::None},
      {"1. 4. 2026.", 0, "01.04.2026.", DateTyping::Fault::None},
      {"1. 4. 26", 0, "01.04.2026.", DateTyping::Fault::None},
      {"15..03..2026", 0, "15.03.2026.", DateTyping::Fault::None},
      {"1.-2.-26", 0, "01.02.2026.", DateTyping::Fault::None},
      {"31.. 12 .. 25", 0, "31.12.2025.", DateTyping::Fault::None},
      {" 7.8.26", 0, "07.08.2026.", DateTyping::Fault::None},  // a leading space moves nowhere
      {"3", 0, "03.06.2026.", DateTyping::Fault::None},
      {"35", 0, "03.06.2026.", DateTyping::Fault::None},   // no day 35: the 5 is refused
      {"1.13", 0, "01.01.2026.", DateTyping::Fault::None},  // nor month 13
  };
  for (const Case& c : cases) Check(c);
}

TEST(DateTyping, ASelectedPartIsReplacedAndAnEmptyPartTakesBackItsValue) {
  const Case cases[] = {
      {"25", 2, "15.06.2025.", DateTyping::Fault::None},
      {"1999", 2, "15.06.1999.", DateTyping::Fault::None},
      {"B", 2, "15.06.2026.", DateTyping::Fault::None},  // the emptied year, never 1970
      {"D", 1, "15.06.2026.", DateTyping::Fault::None},
      {"BB", 2, "15.06.2026.", DateTyping::Fault::None},
      {"DB", 1, "15.06.2026.", DateTyping::Fault::None},  // back into the day: still there
      {"16B5.03.2026", 0, "15.03.2026.", DateTyping::Fault::None},
      {"15BB2.3.26", 0, "02.03.2026.", DateTyping::Fault::None},  // back from the month into the day
      {"4B7", 0, "07.06.2026.", DateTyping::Fault::None},
      {"H20", 2, "20.06.2026.", DateTyping::Fault::None},
      {"E99", 0, "15.06.1999.", DateTyping::Fault::None},
      {"L11", 2, "15.11.2026.", DateTyping::Fault::None},
      {"R7", 0, "15.07.2026.", DateTyping::Fault::None},
      {"A010203", 0, "01.02.2003.", DateTyping::Fault::None},
      {"010203", 3, "01.02.2003.", DateTyping::Fault::None},
      {"AB", 0, "15.06.2026.", DateTyping::Fault::None},
      {"A.1", 0, "01.06.2026.", DateTyping::Fault::None},  // the point selects the first part
      {"7", 1, "15.07.2026.", DateTyping::Fault::None},
      {".", 0, "15.06.2026.", DateTyping::Fault::None},
  };
  for (const Case& c : cases) Check(c);
}

TEST(DateTyping, ADateThatDoesNotExistIsAFaultWithTheTextKept) {
  const Case cases[] = {
      {"31.04.2026", 0, "31.04.2026.", DateTyping::Fault::NoSuchDay},
      {"29.02.2025", 0, "29.02.2025.", DateTyping::Fault::NoSuchDay},
      {"290226", 0, "29.02.2026.", DateTyping::Fault::NoSuchDay},
      {"31", 0, "31.06.2026.", DateTyping::Fault::NoSuchDay},  // the month shown counts at the end
      {"0.3.2026", 0, "00.03.2026.", DateTyping::Fault::NoSuchDate},
      {"15.03.202", 0, "15.03.202.", DateTyping::Fault::BadYear},
      {"01.01.1700", 0, "01.01.1700.", DateTyping::Fault::OutOfRange},
      {"30.09.1752", 0, "30.09.1752.", DateTyping::Fault::OutOfRange},
  };
  for (const Case& c : cases) Check(c);

  DateTyping t(u"dd.MM.yyyy");
  t.SetRange({1752, 10, 1}, {9999, 12, 31});
  const struct {
    const char* keys;
    std::string message;
  } messages[] = {
      {"31.04.2026", "datum 31.04.2026 ne postoji, april 2026. ima 30 dana."},
      {"29.02.25", "datum 29.02.2025 ne postoji, februar 2025. ima 28 dana."},
      {"0.3.2026", "datum 00.03.2026 ne postoji."},
      {"15.03.202", "godina 202 nije ispravna, upišite je sa dve ili četiri cifre."},
      {"01.01.1700", "datum 01.01.1700 je van dozvoljenog opsega, od 01.10.1752. do 31.12.9999."},
  };
  for (const auto& m : messages) {
    t.Load(u"15.06.2026", {2026, 6, 15}, 0, 2, 0);
    Press(t, m.keys);
    EXPECT_EQ(t.FaultText(t.Finish()), m.message) << m.keys;
    // The part at fault is selected for its correction.
    EXPECT_GT(t.SelectionLength(), 0) << m.keys;
  }
}

// Where the date is stored at once, a part left empty is refused rather
// than taken back unseen: the text stays as typed and the first empty part is
// where the typing goes on. A wholly emptied text is told apart.
TEST(DateTyping, EmptiedPartsRefusedWhereTheDateIsStoredAtOnce) {
  const struct {
    const char* keys;
    int selected;
    const char* text;
    int at;  // the part the typing goes on in
    const char* message;
  } cases[] = {
      {"D", 0, ".06.2026", 0, "datum nije potpun, upišite dan."},
      {"D", 1, "15..2026", 1, "datum nije potpun, upišite mesec."},
      {"B", 2, "15.06.", 2, "datum nije potpun, upišite godinu."},
      {"DRD", 0, "..2026", 0, "datum nije potpun, upišite dan i mesec."},
      {"DRRD", 0, ".06.", 0, "datum nije potpun, upišite dan i godinu."},
      {"05.07D", 0, "05.07.", 2, "datum nije potpun, upišite godinu."},
      {"AD", 0, "..", 0, "datum nije potpun, upišite dan, mesec i godinu."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    DateTyping t(u"dd.MM.yyyy");
    t.SetRange({1752, 10, 1}, {9999, 12, 31});
    const int starts[] = {0, 3, 6};
    t.Load(u"15.06.2026", {2026, 6, 15}, starts[c.selected], c.selected == 2 ? 4 : 2, 0);
    Press(t, c.keys);
    EXPECT_EQ(t.Emptied(), std::string(c.text) == "..");
    DateTyping takenBack = t;
    const DateTyping::Fault fault = t.Finish(DateTyping::EmptyParts::Refuse);
    EXPECT_EQ(fault, DateTyping::Fault::PartsEmptied);
    EXPECT_EQ(Utf8(t.Text()), c.text);
    EXPECT_EQ(t.CurrentIndex(), c.at);
    EXPECT_EQ(t.FaultText(fault), c.message);
    EXPECT_EQ(t.Date(), std::nullopt);
    // Taken back, as leaving a picker takes them.
    EXPECT_EQ(takenBack.Finish(), DateTyping::Fault::None);
    EXPECT_EQ(takenBack.Date().has_value(), true);
  }
  // Nothing emptied: refusing empty parts changes nothing.
  DateTyping t(u"dd.MM.yyyy");
  t.Load(u"15.06.2026", {2026, 6, 15}, 0, 2, 0);
  Press(t, "3.7.26");
  EXPECT_FALSE(t.Emptied());
  EXPECT_EQ(t.Finish(DateTyping::EmptyParts::Refuse), DateTyping::Fault::None);
  EXPECT_EQ(Utf8(t.Text()), "03.07.2026");
}

// The message for a pasted text that is no date: control characters (DEL
// too) as spaces, by the one rule of the program; a long text cut between
// whole characters, never inside one of two UTF-16 units, so that the
// message is valid UTF-8.
TEST(DateTyping, TheMessageForATextThatIsNoDate) {
  const std::u16string emoji = u"\U0001F600";
  const struct {
    std::u16string text;
    std::string message;
  } cases[] = {
      {u"a\x7f" u"b", "tekst \"a b\" nije datum."},
      {u"a\x01\x1b" u"b", "tekst \"a  b\" nije datum."},
      {u"\tabc\r\n", "tekst \"abc\" nije datum."},
      {u"datum: " + emoji, "tekst \"datum: \U0001F600\" nije datum."},
      {std::u16string(39, u'x') + emoji + u"yz", "tekst \"" + std::string(39, 'x') + "\U0001F600\u2026\" nije datum."},
      {std::u16string(39, u'x') + emoji, "tekst \"" + std::string(39, 'x') + "\U0001F600\" nije datum."},
      {std::u16string(40, u'x') + emoji, "tekst \"" + std::string(40, 'x') + "\u2026\" nije datum."},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTyping::NotADateText(c.text), c.message);
}

TEST(DateTyping, TheTextAsTheKeysLeaveIt) {
  DateTyping t(u"dd.MM.yyyy.");
  t.Load(u"15.06.2026.", {2026, 6, 15}, 0, 0, 1);  // a cursor in the day selects it
  EXPECT_EQ(t.SelectionStart(), 0);
  EXPECT_EQ(t.SelectionLength(), 2);
  t.Digit(u'3');
  EXPECT_EQ(Utf8(t.Text()), "3.06.2026.");
  EXPECT_EQ(t.SelectionStart(), 1);  // the cursor after the digit typed
  EXPECT_EQ(t.SelectionLength(), 0);
  EXPECT_FALSE(t.PartEnded());  // the day may take a second digit
  t.Digit(u'1');
  EXPECT_EQ(Utf8(t.Text()), "31.06.2026.");
  EXPECT_TRUE(t.PartEnded());
  EXPECT_FALSE(t.Date());  // 31 June is no date; the month is still to come
  EXPECT_EQ(t.SelectionStart(), 3);
  EXPECT_EQ(t.SelectionLength(), 2);
  t.Separator();  // right after the day ended by itself
  EXPECT_EQ(t.CurrentKind(), DateTyping::Kind::Month);
  t.Digit(u'1');
  t.Digit(u'2');
  ASSERT_TRUE(t.Date());
  EXPECT_EQ(*t.Date(), (CalendarDay{2026, 12, 31}));
  t.Click(1);
  EXPECT_EQ(t.CurrentKind(), DateTyping::Kind::Day);
  t.SelectAll();
  EXPECT_TRUE(t.WholeSelected());
  EXPECT_EQ(t.SelectionLength(), 11);

  // Other orders and separators of the system's formats.
  const struct {
    const char16_t* format;
    const char16_t* shown;
    const char* keys;
    const char* text;
  } formats[] = {
      {u"MM/dd/yyyy", u"06/15/2026", "12/31/25", "12/31/2025"},
      {u"MM/dd/yyyy", u"06/15/2026", "123125", "12/31/2025"},
      {u"yyyy-MM-dd", u"2026-06-15", "25-3-7", "2025-03-07"},
      {u"yyyy-MM-dd", u"2026-06-15", "20250307", "2025-03-07"},
      {u"d. M. yyyy.", u"15. 6. 2026.", "1.2.26", "01. 02. 2026."},
      {u"dd.MM.yyyy 'god.'", u"15.06.2026 god.", "1.2.26", "01.02.2026 god."},
  };
  for (const auto& f : formats) {
    DateTyping typing(f.format);
    typing.Load(f.shown, {2026, 6, 15}, 0, 1, 0);
    Press(typing, f.keys);
    EXPECT_EQ(typing.Finish(), DateTyping::Fault::None) << f.keys;
    EXPECT_EQ(Utf8(typing.Text()), f.text) << f.keys;
  }
}

TEST(DateTyping, WholeTextsReadAsTheyWouldBeTyped) {
  DateTyping t(u"dd.MM.yyyy.");
  t.SetRange({1752, 10, 1}, {9999, 12, 31});
  const struct {
    const char16_t* text;
    std::optional<CalendarDay> date;
    const char* written;
  } cases[] = {
      {u"15.03.24.", CalendarDay{2024, 3, 15}, "15.03.2024."}, {u"1.2.26", CalendarDay{2026, 2, 1}, "01.02.2026."},
      {u"15032026", CalendarDay{2026, 3, 15}, "15.03.2026."},  {u"311225", CalendarDay{2025, 12, 31}, "31.12.2025."},
      {u" 1 / 2 / 1999 ", CalendarDay{1999, 2, 1}, "01.02.1999."}, {u"31.04.2026.", std::nullopt, ""},
      {u"15..2026.", CalendarDay{2026, 6, 15}, "15.06.2026."},  // the empty month is the held one
      {u"1.2.3.4", std::nullopt, ""},
      // Year first, as databases and other programs write dates.
      {u"2026-03-15", CalendarDay{2026, 3, 15}, "15.03.2026."}, {u" 2026-3-5 ", CalendarDay{2026, 3, 5}, "05.03.2026."},
      {u"2026.04.31", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    std::u16string written;
    EXPECT_EQ(t.Read(c.text, {2026, 6, 15}, &written), c.date) << Utf8(c.text);
    if (c.date) {
      EXPECT_EQ(Utf8(written), c.written);
    }
  }
  // Other formats write a text read whole in their own order and shape.
  const struct {
    const char16_t* format;
    const char16_t* text;
    const char* written;
  } shaped[] = {
      {u"dd.MM.yyyy.", u"15.03.40.", "15.03.2040."}, {u"dd.MM.yyyy.", u"01.01.7.", "01.01.2007."},
      {u"dd.MM.yyyy.", u"15.03.1924.", "15.03.1924."}, {u"MM/dd/yyyy", u"03/15/41", "03/15/1941"},
      {u"yyyy-MM-dd", u"2024-03-15", "2024-03-15"},   {u"yyyy-MM-dd", u"24-3-15", "2024-03-15"},
  };
  for (const auto& c : shaped) {
    std::u16string written;
    EXPECT_TRUE(DateTyping(c.format).Read(c.text, {2026, 6, 15}, &written)) << Utf8(c.text);
    EXPECT_EQ(Utf8(written), c.written);
  }
  // The years a short year stands for.
  EXPECT_EQ(TypedYear(u"0"), 2000);
  EXPECT_EQ(TypedYear(u"40"), 2040);
  EXPECT_EQ(TypedYear(u"41"), 1941);
  EXPECT_EQ(TypedYear(u"99"), 1999);
  EXPECT_EQ(TypedYear(u"2024"), 2024);
  EXPECT_EQ(TypedYear(u"202"), std::nullopt);
  EXPECT_EQ(TypedYear(u""), std::nullopt);
  // A text that gives no date at all names itself, cut short when long.
  EXPECT_EQ(DateTyping::NotADateText(u" abc \n"), "tekst \"abc\" nije datum.");
  EXPECT_EQ(DateTyping::NotADateText(std::u16string(50, u'x')),
            "tekst \"" + std::string(40, 'x') + "\u2026\" nije datum.");
}

// Every way people write a date: separators . / - , and a space, with or
// without spaces after them, a closing separator or none, one or two digits
// for the day and the month, two or four for the year, blanks around the
// whole. Typed key by key from a selected day or from the whole text
// selected, and read whole as a paste reads it, each gives the date meant.
TEST(DateTyping, EveryWayOfWritingADateTypedOrPasted) {
  const CalendarDay dates[] = {{2026, 4, 15}, {2026, 4, 1}, {1999, 12, 5}, {2025, 12, 31}, {2028, 2, 29}, {2000, 1, 9}};
  const char separators[] = {'.', '/', '-', ',', ' '};
  auto digits = [](int v, int width) {
    std::string s = std::to_string(v);
    return std::string(size_t(std::max(0, width - int(s.size()))), '0') + s;
  };
  int written = 0;
  for (const CalendarDay& d : dates)
    for (char sep : separators)
      for (int blanks = 0; blanks <= 2; ++blanks)
        for (bool closing : {false, true})
          for (int dayWidth : {1, 2})
            for (int monthWidth : {1, 2})
              for (int yearWidth : {2, 4})
                for (bool around : {false, true}) {
                  if ((dayWidth == 1 && d.day > 9) || (monthWidth == 1 && d.month > 9)) continue;
                  const std::string after = std::string(1, sep) + std::string(size_t(blanks), ' ');
                  std::string text = std::string(around ? " " : "") + digits(d.day, dayWidth) + after +
                                     digits(d.month, monthWidth) + after + digits(d.year % (yearWidth == 2 ? 100 : 10000), yearWidth) +
                                     (closing ? std::string(1, sep) : "") + (around ? " " : "");
                  ++written;
                  const std::u16string typed(text.begin(), text.end());
                  for (int selected : {0, 3}) {
                    DateTyping t(u"dd.MM.yyyy.");
                    t.SetRange({1752, 10, 1}, {9999, 12, 31});
                    if (selected == 3)
                      t.Load(u"20.06.2011.", {2011, 6, 20}, 0, 11, 11);
                    else
                      t.Load(u"20.06.2011.", {2011, 6, 20}, 0, 2, 0);
                    Press(t, text);
                    ASSERT_EQ(t.Finish(), DateTyping::Fault::None) << "typed \"" << text << "\"";
                    EXPECT_EQ(t.Date(), d) << "typed \"" << text << "\" from part " << selected;
                    EXPECT_EQ(t.Read(typed, {2011, 6, 20}), d) << "pasted \"" << text << "\"";
                  }
                }
  EXPECT_GT(written, 1500);
}

}  // namespace
