#pragma once
// A date typed key by key into a picker whose text shows the day, the month
// and the year in the order of a display format such as "dd.MM.yyyy.".
//
// The keys go to one part at a time. A selected part is replaced by the next
// digit; a part being typed takes further digits until no further digit could
// fit, and the keys then move on to the next part by themselves. A point (or
// another separator) ends the part being typed and moves on; on a part with
// nothing typed into it yet (right after a part ended by itself, or after
// another separator) it does nothing, so "31.12.25", "311225" and
// "31. 12. 25." are all 31 December 2025. The parts are read together only when the typing ends: a
// day of 31 waits for its month, and a date that does not exist then is a
// fault, never another date. A part left empty takes back the value it had
// when the typing began.
#include <array>
#include <optional>
#include <string>

// 41..99 -> 1941..1999, 0..40 -> 2000..2040.
int ExpandTwoDigitYear(int year);
// The year meant by the digits typed into a year: one or two digits
// expanded, four as they stand; none for other lengths or other characters.
std::optional<int> TypedYear(const std::u16string& digits);

struct CalendarDay {
  int year = 0, month = 0, day = 0;
  friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
  friend bool operator<(const CalendarDay& a, const CalendarDay& b) {
    return a.year != b.year ? a.year < b.year : a.month != b.month ? a.month < b.month : a.day < b.day;
  }
};

class DateTyping {
 public:
  enum class Kind { Day, Month, Year };
  // NoSuchDay: a day beyond its month; NoSuchDate: a day or month of 0, or
  // a month above 12; BadYear: a year of three digits; PartsEmptied: a part
  // left empty where empty parts are refused.
  enum class Fault { None, NoSuchDay, NoSuchDate, BadYear, OutOfRange, PartsEmptied };
  // What ending the typing does with a part left empty: takes back the value
  // it had when the typing began, or refuses the date (where the date is
  // stored at once, so that a part taken back would go unseen).
  enum class EmptyParts { TakeBack, Refuse };

  // The format's runs of d, M and y in their order, anything else (quoted
  // or not) the text between them.
  explicit DateTyping(const std::u16string& format);
  void SetRange(CalendarDay first, CalendarDay last);

  // Starts over on a shown text with the date that holds until the typing
  // ends. A text in the format's shape keeps its parts as shown; any other
  // text with three runs of digits (or one run of six or eight) gives its
  // parts in the format's order; otherwise the held date is shown. The part
  // at the selection's start (or at the cursor) is selected, or the whole
  // text when all of it is. False when the shown text was not read.
  bool Load(const std::u16string& shown, CalendarDay held, int selectionStart, int selectionLength,
            int cursor);

  // The keys. Digit is false when the part being typed takes no such digit
  // (a day of 4 after 3, a month of 3 after 1): nothing changes then.
  bool Digit(char16_t digit);
  void Separator();
  void Backspace();
  void Delete();
  void Left();
  void Right();
  void Home();
  void End();
  void SelectAll();
  void Click(int position);  // selects the part at that position of Text()
  void Select(Kind kind);

  std::u16string Text() const;
  int SelectionStart() const;
  int SelectionLength() const;  // 0: a cursor at SelectionStart
  Kind CurrentKind() const { return kinds_[size_t(current_)]; }
  int CurrentIndex() const { return current_; }  // 0 to 2, in the text's order
  bool WholeSelected() const { return mode_ == Mode::All; }
  // Whether every part has been emptied (the whole text deleted).
  bool Emptied() const;
  // Whether the last key ended a part (by itself, by a separator or by moving on).
  bool PartEnded() const { return ended_; }
  // The date the parts give as they stand: all filled, a year of one, two or
  // four digits, a real date in the range.
  std::optional<CalendarDay> Date() const;

  // Ends the typing: empty parts take back their values (or are refused, the
  // first of them then at fault), days and months get two digits and years
  // four, and the whole date is checked. On a fault the text stays as typed
  // and the part at fault is selected.
  Fault Finish(EmptyParts empty = EmptyParts::TakeBack);
  // The message for the fault Finish gave, in Serbian, without the field's name.
  std::string FaultText(Fault fault) const;

  // The message for a whole text (a paste, a drop) that gives no date at all:
  // the text trimmed, each control character a space, at most 40 characters
  // (never half of one) and then an ellipsis.
  static std::string NotADateText(const std::u16string& text);

  // A whole text read as Load and Finish read it: its date, and the text in
  // the format's shape; none when it gives no date. The typing itself is
  // left as it is.
  std::optional<CalendarDay> Read(const std::u16string& text, CalendarDay held,
                                  std::u16string* written = nullptr) const;

 private:
  enum class Mode { Selected, Typing, All };
  static std::u16string Canonical(Kind kind, int value);
  static std::array<std::u16string, 3> PartsOf(const std::array<Kind, 3>& kinds, CalendarDay d);
  bool ReadShaped(const std::u16string& text);
  bool ReadRuns(const std::u16string& text);
  int Index(Kind kind) const;
  int PartStart(int index) const;
  int PartAt(int position) const;
  void EndPart();
  void MoveTo(int index);
  void ClearAll();
  std::optional<CalendarDay> Compose() const;

  std::array<Kind, 3> kinds_{Kind::Day, Kind::Month, Kind::Year};
  std::array<std::u16string, 4> texts_;  // before, between and after the parts
  std::array<std::u16string, 3> parts_, before_;
  std::u16string movedFrom_;  // the digits of the part the keys last moved on from
  CalendarDay first_{1, 1, 1}, last_{9999, 12, 31};
  int current_ = 0;
  Mode mode_ = Mode::Selected;
  bool moved_ = false;  // the keys moved on by themselves with the last digit
  bool ended_ = false;
};
