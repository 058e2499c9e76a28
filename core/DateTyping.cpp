/*
 * Turns a date picker's text into day, month and year parts and back, key by key. The constructor
 * splits a display format into three part kinds and the literal texts around them. Load reads a
 * shown text into parts_ and remembers the held date in before_. The key methods then edit one
 * part at a time under a mode: Selected (the next digit replaces the part), Typing (digits append)
 * or All (the whole text is selected). Finish writes every part out in full, fills or refuses
 * empty ones and checks the date. FaultText and Text then describe the result.
 */
#include "DateTyping.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "os/AsciiText.h"
#include "os/DateTime.h"
#include "spreadsheet/Unicode.h"

// The cut is at 40: 40 gives 2040 and 41 gives 1941.
int ExpandTwoDigitYear(int year) { return year <= 40 ? 2000 + year : 1900 + year; }

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool AllDigits(const std::u16string& s) { return std::all_of(s.begin(), s.end(), IsDigit); }

int ValueOf(const std::u16string& digits) {
  int v = 0;
  for (char16_t c : digits) v = v * 10 + (c - u'0');
  return v;
}

// Pads with leading zeros but never shortens: Number(7, 2) is "07" and Number(2025, 2) stays
// "2025".
std::u16string Number(int v, size_t width) {
  std::u16string s;
  do {
    s.insert(s.begin(), char16_t(u'0' + v % 10));
    v /= 10;
  } while (v > 0);
  if (s.size() < width) s.insert(0, width - s.size(), u'0');
  return s;
}

std::string Utf8(const std::u16string& s) {
  std::string out;
  spreadsheet::AppendUtf16(out, s.data(), s.size());
  return out;
}

size_t MaxDigits(DateTyping::Kind k) { return k == DateTyping::Kind::Year ? 4 : 2; }

// Whether a part may hold these digits while it is typed.
bool Fits(DateTyping::Kind k, const std::u16string& s) {
  // A single digit always fits, even 0, so a leading zero can be typed. Only a two-digit 00 is
  // refused, and 32 for a day or 13 for a month.
  if (s.empty() || s.size() > MaxDigits(k)) return false;
  if (k == DateTyping::Kind::Year) return true;
  const int v = ValueOf(s);
  if (s.size() == 2 && v == 0) return false;
  return v <= (k == DateTyping::Kind::Day ? 31 : 12);
}

// Whether no further digit could fit: the keys then move on.
bool Full(DateTyping::Kind k, const std::u16string& s) {
  if (s.size() >= MaxDigits(k)) return true;
  if (k == DateTyping::Kind::Year || s.size() != 1) return false;
  // A single day digit above 3 or month digit above 1 cannot take a second digit: a day of "4" is
  // full, while "3" may still become 30 or 31.
  return s[0] > (k == DateTyping::Kind::Day ? u'3' : u'1');
}

const char* const kMonths[] = {"januar", "februar", "mart",      "april",   "maj",      "jun",
                               "jul",    "avgust",  "septembar", "oktobar", "novembar", "decembar"};

std::string DayText(CalendarDay d) {
  return Utf8(Number(d.day, 2) + u"." + Number(d.month, 2) + u"." + Number(d.year, 4) + u".");
}

}  // namespace

std::optional<int> TypedYear(const std::u16string& digits) {
  if (!AllDigits(digits)) return std::nullopt;
  if (digits.size() == 1 || digits.size() == 2) return ExpandTwoDigitYear(ValueOf(digits));
  if (digits.size() == 4) return ValueOf(digits);
  return std::nullopt;
}

// For "dd.MM.yyyy." the kinds are Day, Month, Year and texts_ holds "", ".", "." and ".". A quote
// toggles literal mode and is itself dropped. Letters after the third run are kept as text in
// texts_[3]. Kinds not found in the format keep their defaults.
DateTyping::DateTyping(const std::u16string& format) {
  size_t part = 0;
  bool quoted = false;
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (c == u'd' || c == u'M' || c == u'y') && part < 3) {
      kinds_[part++] = c == u'd' ? Kind::Day : c == u'M' ? Kind::Month : Kind::Year;
      while (i + 1 < format.size() && format[i + 1] == c) ++i;
      continue;
    }
    texts_[part] += c;
  }
}

void DateTyping::SetRange(CalendarDay first, CalendarDay last) {
  first_ = first;
  last_ = last;
}

std::u16string DateTyping::Canonical(Kind kind, int value) { return Number(value, MaxDigits(kind)); }

std::array<std::u16string, 3> DateTyping::PartsOf(const std::array<Kind, 3>& kinds, CalendarDay d) {
  std::array<std::u16string, 3> parts;
  for (size_t i = 0; i < 3; ++i)
    parts[i] = Canonical(kinds[i], kinds[i] == Kind::Day ? d.day : kinds[i] == Kind::Month ? d.month : d.year);
  return parts;
}

// The text as the format lays it out, parts of any length up to their own.
bool DateTyping::ReadShaped(const std::u16string& text) {
  std::array<std::u16string, 3> parts;
  size_t at = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (text.compare(at, texts_[i].size(), texts_[i]) != 0) return false;
    at += texts_[i].size();
    if (i == 3) break;
    while (at < text.size() && IsDigit(text[at])) parts[i] += text[at++];
    if (parts[i].size() > MaxDigits(kinds_[i])) return false;
  }
  if (at != text.size()) return false;
  parts_ = parts;
  return true;
}

// Any other text: three runs of digits, or one run of six or eight digits
// cut as the format's parts are long.
bool DateTyping::ReadRuns(const std::u16string& text) {
  std::vector<std::u16string> runs;
  bool inRun = false;
  for (char16_t c : text) {
    if (IsDigit(c)) {
      if (!inRun) runs.emplace_back();
      runs.back() += c;
    }
    inRun = IsDigit(c);
  }
  // A run of six or eight digits is cut in the format's order, the year taking two or four digits.
  // With Day, Month, Year order, "150326" gives "15", "03" and "26".
  if (runs.size() == 1 && (runs[0].size() == 6 || runs[0].size() == 8)) {
    const size_t year = runs[0].size() - 4;
    std::u16string rest = runs[0];
    runs.clear();
    for (Kind k : kinds_) {
      const size_t n = k == Kind::Year ? year : 2;
      runs.push_back(rest.substr(0, n));
      rest.erase(0, n);
    }
  }
  if (runs.size() != 3) return false;
  // A four-digit first part is a year: the date is written year first
  // ("2026-03-15"), month and day after it.
  if (kinds_[0] != Kind::Year && runs[0].size() == 4 && runs[2].size() <= 2) {
    const std::array<std::u16string, 3> ymd{runs[0], runs[1], runs[2]};
    for (size_t i = 0; i < 3; ++i)
      runs[i] = ymd[kinds_[i] == Kind::Year ? 0 : kinds_[i] == Kind::Month ? 1 : 2];
  }
  for (size_t i = 0; i < 3; ++i)
    if (runs[i].size() > MaxDigits(kinds_[i])) return false;
  std::copy(runs.begin(), runs.end(), parts_.begin());
  return true;
}

bool DateTyping::Load(const std::u16string& shown, CalendarDay held, int selectionStart, int selectionLength,
                      int cursor) {
  // before_ comes from the held date in canonical form, so Finish can take back a full value for
  // any part left empty.
  before_ = PartsOf(kinds_, held);
  const bool read = ReadShaped(shown) || ReadRuns(shown);
  if (!read) parts_ = before_;
  moved_ = ended_ = false;
  if (selectionLength > 0 && size_t(selectionLength) >= shown.size()) {
    current_ = 0;
    mode_ = Mode::All;
  } else {
    // This must follow the reading above: PartAt measures positions with the lengths of the parts
    // just read.
    current_ = PartAt(selectionLength > 0 ? selectionStart : cursor);
    mode_ = Mode::Selected;
  }
  return read;
}

int DateTyping::Index(Kind kind) const {
  return int(std::find(kinds_.begin(), kinds_.end(), kind) - kinds_.begin());
}

// With texts "", ".", ".", "." and parts "15", "03", "2026", part 1 starts at 3 and part 2 at 6.
int DateTyping::PartStart(int index) const {
  int at = 0;
  for (int i = 0; i < index; ++i) at += int(texts_[size_t(i)].size() + parts_[size_t(i)].size());
  return at + int(texts_[size_t(index)].size());
}

int DateTyping::PartAt(int position) const {
  // A position on the text between two parts belongs to the later one.
  for (int i = 0; i < 2; ++i)
    if (position <= PartStart(i) + int(parts_[size_t(i)].size())) return i;
  return 2;
}

// The part the keys leave is written out: two-digit days and months, and a
// year of one or two digits as the year it means. An empty part stays empty.
void DateTyping::EndPart() {
  std::u16string& p = parts_[size_t(current_)];
  const Kind k = CurrentKind();
  // A three-digit year is left as typed here; Finish later reports it as BadYear.
  if (!p.empty()) {
    if (k != Kind::Year)
      p = Canonical(k, ValueOf(p));
    else if (p.size() <= 2)
      p = Canonical(k, ExpandTwoDigitYear(ValueOf(p)));
  }
  ended_ = true;
}

void DateTyping::MoveTo(int index) {
  // In All mode nothing was typed into a single part, so no part is written out. The clamp keeps
  // Left on the first part and Right on the last in place.
  if (mode_ != Mode::All) EndPart();
  current_ = std::clamp(index, 0, 2);
  mode_ = Mode::Selected;
}

void DateTyping::ClearAll() {
  for (auto& p : parts_) p.clear();
  current_ = 0;
  mode_ = Mode::Typing;
}

bool DateTyping::Digit(char16_t digit) {
  ended_ = false;
  if (!IsDigit(digit)) return false;
  // After ClearAll the part is empty and any single digit fits, so a digit typed over the whole
  // selection is never refused.
  if (mode_ == Mode::All) ClearAll();
  std::u16string& p = parts_[size_t(current_)];
  // A selected part is replaced by the digit and a part being typed grows by it. When the digit
  // does not fit, nothing below runs.
  const std::u16string next = mode_ == Mode::Selected ? std::u16string(1, digit) : p + digit;
  if (!Fits(CurrentKind(), next)) return false;
  p = next;
  mode_ = Mode::Typing;
  moved_ = false;
  if (Full(CurrentKind(), p)) {
    const bool last = current_ == 2;
    // movedFrom_ keeps the digits as typed, before EndPart pads them. A day typed as "4" is stored
    // as "04", but Backspace can still return to "4" minus a digit. On the last part MoveTo stays
    // on it, so moved_ stays false there.
    movedFrom_ = p;
    MoveTo(current_ + 1);
    moved_ = !last;
  }
  return true;
}

void DateTyping::Separator() {
  ended_ = moved_ = false;
  if (mode_ == Mode::All) {
    MoveTo(0);
    return;
  }
  // Only a part with digits typed into it ends: a run of separators ("15. 4.")
  // and a separator right after the keys moved on by themselves count as one.
  if (mode_ == Mode::Typing) MoveTo(current_ + 1);
}

void DateTyping::Backspace() {
  ended_ = false;
  if (std::exchange(moved_, false) && current_ > 0) {
    // Right after the keys moved on: the digit before, not the part after.
    --current_;
    // After an auto-move from "31", the day becomes "3" and typing continues there. After "4" it
    // becomes empty.
    parts_[size_t(current_)] = movedFrom_.substr(0, movedFrom_.size() - 1);
    mode_ = Mode::Typing;
    return;
  }
  if (mode_ == Mode::All) {
    ClearAll();
    return;
  }
  std::u16string& p = parts_[size_t(current_)];
  if (!p.empty()) {
    if (mode_ == Mode::Selected)
      p.clear();
    else
      p.pop_back();
    mode_ = Mode::Typing;
    return;
  }
  // Only an empty part lets Backspace step back, and it then selects the earlier part rather than
  // deleting from it.
  if (current_ > 0) MoveTo(current_ - 1);
}

void DateTyping::Delete() {
  ended_ = moved_ = false;
  if (mode_ == Mode::All) {
    ClearAll();
    return;
  }
  parts_[size_t(current_)].clear();
  mode_ = Mode::Typing;
}

void DateTyping::Left() {
  moved_ = false;
  MoveTo(mode_ == Mode::All ? 0 : current_ - 1);
}

void DateTyping::Right() {
  moved_ = false;
  MoveTo(mode_ == Mode::All ? 2 : current_ + 1);
}

void DateTyping::Home() {
  moved_ = false;
  MoveTo(0);
}

void DateTyping::End() {
  moved_ = false;
  MoveTo(2);
}

void DateTyping::SelectAll() {
  moved_ = false;
  if (mode_ != Mode::All) EndPart();
  mode_ = Mode::All;
}

void DateTyping::Click(int position) {
  moved_ = false;
  // The part under the position of the text as it stands, before the part
  // left is written out.
  const int at = PartAt(position);
  if (mode_ != Mode::All) EndPart();
  current_ = at;
  mode_ = Mode::Selected;
}

void DateTyping::Select(Kind kind) {
  moved_ = false;
  MoveTo(Index(kind));
}

std::u16string DateTyping::Text() const {
  return texts_[0] + parts_[0] + texts_[1] + parts_[1] + texts_[2] + parts_[2] + texts_[3];
}

int DateTyping::SelectionStart() const {
  if (mode_ == Mode::All) return 0;
  // While typing, the cursor stands after the digits of the current part.
  return PartStart(current_) + (mode_ == Mode::Typing ? int(parts_[size_t(current_)].size()) : 0);
}

int DateTyping::SelectionLength() const {
  if (mode_ == Mode::All) return int(Text().size());
  return mode_ == Mode::Selected ? int(parts_[size_t(current_)].size()) : 0;
}

// Days and months are not range-checked here. A year goes through TypedYear, so a three-digit year
// gives no date.
std::optional<CalendarDay> DateTyping::Compose() const {
  CalendarDay d;
  for (size_t i = 0; i < 3; ++i) {
    const std::u16string& p = parts_[i];
    if (p.empty()) return std::nullopt;
    switch (kinds_[i]) {
      case Kind::Day: d.day = ValueOf(p); break;
      case Kind::Month: d.month = ValueOf(p); break;
      case Kind::Year: {
        const std::optional<int> y = TypedYear(p);
        if (!y) return std::nullopt;
        d.year = *y;
        break;
      }
    }
  }
  return d;
}

std::optional<CalendarDay> DateTyping::Date() const {
  const std::optional<CalendarDay> d = Compose();
  if (!d || !dt::IsValidDate(d->year, d->month, d->day) || *d < first_ || last_ < *d) return std::nullopt;
  return d;
}

bool DateTyping::Emptied() const {
  return std::all_of(parts_.begin(), parts_.end(), [](const std::u16string& p) { return p.empty(); });
}

DateTyping::Fault DateTyping::Finish(EmptyParts empty) {
  moved_ = false;
  if (mode_ == Mode::All) {
    current_ = 0;
    mode_ = Mode::Selected;
  }
  const int at = current_;
  int firstEmpty = -1;
  for (size_t i = 0; i < 3; ++i) {
    // EndPart works on current_, so each part is made current in turn. In Refuse mode an empty
    // part stays empty, because EndPart leaves empty parts alone.
    current_ = int(i);
    if (parts_[i].empty()) {
      if (empty == EmptyParts::TakeBack)
        parts_[i] = before_[i];
      else if (firstEmpty < 0)
        firstEmpty = int(i);
    }
    EndPart();
  }
  current_ = at;
  mode_ = Mode::Selected;
  if (firstEmpty >= 0) {
    current_ = firstEmpty;
    return Fault::PartsEmptied;
  }
  auto fault = [this](Fault f, Kind part) {
    current_ = Index(part);
    return f;
  };
  // The year length is checked first, so the Compose below always has four-digit years and cannot
  // fail: every part is filled by now. The order of the checks decides the fault and its part.
  // 00.05.2026 gives NoSuchDate on the day, and a year outside the range gives OutOfRange before
  // any day check. 31.02.2026 then gives NoSuchDay.
  if (parts_[size_t(Index(Kind::Year))].size() != 4) return fault(Fault::BadYear, Kind::Year);
  const CalendarDay d = *Compose();
  if (d.month < 1 || d.month > 12) return fault(Fault::NoSuchDate, Kind::Month);
  if (d.day < 1) return fault(Fault::NoSuchDate, Kind::Day);
  if (d.year < first_.year || d.year > last_.year) return fault(Fault::OutOfRange, Kind::Year);
  if (d.day > dt::DaysInMonth(d.year, d.month)) return fault(Fault::NoSuchDay, Kind::Day);
  // This catches days inside the range's years but before its first day or after its last one.
  if (d < first_ || last_ < d) return fault(Fault::OutOfRange, Kind::Year);
  return Fault::None;
}

std::string DateTyping::FaultText(Fault fault) const {
  const std::string shown = Utf8(Text());
  switch (fault) {
    case Fault::None: return {};
    case Fault::NoSuchDay: {
      const CalendarDay d = *Compose();
      return "datum " + shown + " ne postoji, " + kMonths[d.month - 1] + " " + std::to_string(d.year) + ". ima " +
             std::to_string(dt::DaysInMonth(d.year, d.month)) + " dana.";
    }
    case Fault::NoSuchDate: return "datum " + shown + " ne postoji.";
    case Fault::BadYear:
      return "godina " + Utf8(parts_[size_t(Index(Kind::Year))]) +
             " nije ispravna, upišite je sa dve ili četiri cifre.";
    case Fault::OutOfRange:
      return "datum " + shown + " je van dozvoljenog opsega, od " + DayText(first_) + " do " + DayText(last_);
    case Fault::PartsEmptied: {
      // The parts named in the order of a date, whatever the format's order.
      std::vector<std::string> missing;
      for (Kind k : {Kind::Day, Kind::Month, Kind::Year})
        if (parts_[size_t(Index(k))].empty())
          missing.push_back(k == Kind::Day ? "dan" : k == Kind::Month ? "mesec" : "godinu");
      std::string named = missing.empty() ? std::string() : missing[0];
      // The last two names are joined with " i " and the others with commas. A missing day and
      // year give "dan i godinu".
      for (size_t i = 1; i < missing.size(); ++i) named += (i + 1 == missing.size() ? " i " : ", ") + missing[i];
      return "datum nije potpun, upišite " + named + ".";
    }
  }
  return {};
}

std::string DateTyping::NotADateText(const std::u16string& text) {
  std::u16string shown = text;
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
  while (!shown.empty() && blank(shown.back())) shown.pop_back();
  while (!shown.empty() && blank(shown.front())) shown.erase(shown.begin());
  // At most 40 characters; a character of two UTF-16 units stays whole.
  constexpr size_t kShown = 40;
  size_t cut = 0;
  // Counts characters, not units: a valid surrogate pair advances two units but counts once. A
  // 45-character text keeps 40 characters and gains an ellipsis.
  for (size_t n = 0; cut < shown.size() && n < kShown; ++n) {
    const bool pair = shown[cut] >= 0xD800 && shown[cut] <= 0xDBFF && cut + 1 < shown.size() &&
                      shown[cut + 1] >= 0xDC00 && shown[cut + 1] <= 0xDFFF;
    cut += pair ? 2 : 1;
  }
  const bool cutOff = cut < shown.size();
  shown.resize(cut);
  // UTF-8 bytes of control characters are the characters themselves.
  return "tekst \"" + ascii::ControlsToSpaces(Utf8(shown)) + (cutOff ? "\u2026" : "") + "\" nije datum.";
}

std::optional<CalendarDay> DateTyping::Read(const std::u16string& text, CalendarDay held,
                                            std::u16string* written) const {
  // Works on a copy so the live typing is untouched. Finish uses TakeBack, so any empty part takes
  // the held date's value. The written text is the canonical form, for example "15.03.2026.".
  DateTyping typing = *this;
  if (!typing.Load(text, held, 0, 0, 0) || typing.Finish() != Fault::None) return std::nullopt;
  if (written) *written = typing.Text();
  return typing.Date();
}
