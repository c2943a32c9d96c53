/*
 * Turns a date and time into text by walking a Delphi-style format from left to right.
 * FormatDateTime sets up a Renderer for one value, and Render handles one run of equal letters,
 * one literal or one marker at a time, appending to a single output. Formats that stand for other
 * formats are rendered by recursion into that same output. Two flags carry context along the walk:
 * whether the last field was an hour, and whether a 12-hour marker has been passed.
 */
#include "logging/date_time_format.h"

#include "base/text.h"

namespace {

// Milliseconds count too, so one millisecond past midnight still gets its time written by "c".
bool IsMidnight(const DateTimeParts& v) {
  return v.hour == 0 && v.minute == 0 && v.second == 0 && v.millisecond == 0;
}

// Pads but never cuts, and the sign is not counted as a digit: with minDigits 2, 7 gives "07",
// 2024 stays "2024" and -5 gives "-05".
void AppendNumber(std::u16string& out, int value, int minDigits) {
  std::u16string digits;
  unsigned magnitude = value < 0 ? static_cast<unsigned>(-value) : static_cast<unsigned>(value);
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) out.push_back(u'-');
  for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) out.push_back(u'0');
  out += digits;
}

// 0 is Sunday (Sakamoto's method, proleptic Gregorian calendar).
int DayOfWeek(const DateTimeParts& v) {
  static const int kMonthOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year.
  const int year = v.month < 3 ? v.year - 1 : v.year;
  // For 1 March 2024: 2024 + 506 - 20 + 5 + 2 + 1 = 2518, which leaves 5 on division by 7, a
  // Friday. The month must be 1 to 12, as it indexes the table.
  const int days = year + year / 4 - year / 100 + year / 400 + kMonthOffsets[v.month - 1] + v.day;
  return (days % 7 + 7) % 7;
}

bool StartsWithText(std::u16string_view text, std::u16string_view prefix) {
  return StartsWithIgnoringAsciiCase(text, prefix);
}

// Whether an AM/PM marker follows before the next hour, which makes that hour a 12-hour one.
bool TwelveHourClockAhead(std::u16string_view rest) {
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char16_t c = AsciiToLower(rest[i]);
    if (c == u'h') return false;
    // Quoted text is jumped over, so an h or a marker inside it decides nothing; an unclosed quote
    // takes up the rest of the format.
    if (c == u'"' || c == u'\'') {
      const std::size_t close = rest.find(rest[i], i + 1);
      if (close == std::u16string_view::npos) return false;
      i = close;
      continue;
    }
    if (c == u'a' && (StartsWithText(rest.substr(i), u"am/pm") || StartsWithText(rest.substr(i), u"a/p") ||
                      StartsWithText(rest.substr(i), u"ampm")))
      return true;
  }
  return false;
}

// Serves one rendering and keeps references only, so the value and the settings must outlive it.
// Nested Render calls share the output and both flags.
class Renderer {
 public:
  Renderer(const DateTimeParts& value, const platform::FormatSettings& settings) : v_(value), settings_(settings) {}

  void Render(std::u16string_view format, int depth) {
    // Formats can name other formats ("c", "ddddd"); two levels are enough and stop any loop.
    if (depth > 2) return;
    std::size_t i = 0;
    while (i < format.size()) {
      const char16_t c = format[i];
      const char16_t lower = AsciiToLower(c);
      // Runs ignore case, so "Dd" is one field of length 2.
      std::size_t count = 1;
      while (i + count < format.size() && AsciiToLower(format[i + count]) == lower) ++count;
      const int n = static_cast<int>(count);
      switch (lower) {
        case u'"':
        case u'\'': {
          // Without a closing quote the rest of the format is literal.
          const std::size_t close = format.find(c, i + 1);
          const std::size_t end = close == std::u16string_view::npos ? format.size() : close;
          out_ += format.substr(i + 1, end - i - 1);
          i = close == std::u16string_view::npos ? format.size() : close + 1;
          continue;
        }
        // Separators, literals and ordinary characters leave lastWasHour_ as it is; that is why mm
        // in "hh:mm" is the minute.
        case u'/':
          out_.push_back(settings_.dateSeparator);
          i += 1;
          continue;
        case u':':
          out_.push_back(settings_.timeSeparator);
          i += 1;
          continue;
        case u'c':
          Render(settings_.shortDateFormat, depth + 1);
          if (!IsMidnight(v_)) {
            out_.push_back(u' ');
            Render(settings_.longTimeFormat, depth + 1);
          }
          i += 1;
          // The nested time format may have ended on an hour, which would turn a following m into
          // minutes.
          lastWasHour_ = false;
          continue;
        case u'd':
          if (n >= 5)
            Render(settings_.shortDateFormat, depth + 1);
          else if (n >= 3)
            AppendDayName(n == 3);
          else
            AppendNumber(out_, v_.day, n == 1 ? 1 : 2);
          break;
        case u'm':
          if (lastWasHour_)
            AppendNumber(out_, v_.minute, n == 1 ? 1 : 2);
          else if (n >= 3 && v_.month >= 1 && v_.month <= 12)
            out_ += n == 3 ? settings_.shortMonthNames[v_.month - 1] : settings_.longMonthNames[v_.month - 1];
          else
            AppendNumber(out_, v_.month, n == 1 ? 1 : 2);
          break;
        case u'y':
          if (n <= 2)
            AppendNumber(out_, v_.year % 100, 2);
          else
            AppendNumber(out_, v_.year, 4);
          break;
        case u'h': {
          int hour = v_.hour;
          // The marker usually comes after the hour, so the flag alone is not enough and the rest
          // of the format is searched. On the 12-hour clock 0 becomes 12, 12 stays and 13 becomes
          // 1.
          if (twelveHourClock_ || TwelveHourClockAhead(format.substr(i + count)))
            hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
          AppendNumber(out_, hour, n == 1 ? 1 : 2);
          i += count;
          lastWasHour_ = true;
          continue;
        }
        case u'n': AppendNumber(out_, v_.minute, n == 1 ? 1 : 2); break;
        case u's': AppendNumber(out_, v_.second, n == 1 ? 1 : 2); break;
        // The length is a minimum width: 7 ms gives "7" for z and "007" for zzz.
        case u'z': AppendNumber(out_, v_.millisecond, n > 3 ? 3 : n); break;
        case u't': Render(settings_.longTimeFormat, depth + 1); break;
        case u'a':
          // On success RenderMarker has already moved i past the marker; otherwise the "a" is
          // written as a plain character.
          if (RenderMarker(format, i)) continue;
          out_.push_back(c);
          i += 1;
          continue;
        default:
          out_.push_back(c);
          i += 1;
          continue;
      }
      i += count;
      lastWasHour_ = false;
    }
  }

  std::u16string Take() { return std::move(out_); }

 private:
  void AppendDayName(bool shortName) {
    // DayOfWeek indexes a table by month, so a month outside 1 to 12 writes no day name.
    if (v_.month < 1 || v_.month > 12) return;
    const int day = DayOfWeek(v_);
    out_ += shortName ? settings_.shortDayNames[day] : settings_.longDayNames[day];
  }

  // am/pm and a/p are written as the format writes them, in its own case; ampm is the locale's designator.
  // Any of them makes the hours after it 12-hour ones too; aaa and aaaa are the day's names.
  bool RenderMarker(std::u16string_view format, std::size_t& i) {
    const std::u16string_view rest = format.substr(i);
    const bool afternoon = v_.hour >= 12;
    if (StartsWithText(rest, u"am/pm")) {
      // Each half is copied from the format: "AM/pm" gives "AM" in the morning and "pm" from 12:00
      // on.
      out_ += afternoon ? rest.substr(3, 2) : rest.substr(0, 2);
      i += 5;
    } else if (StartsWithText(rest, u"a/p")) {
      out_.push_back(afternoon ? rest[2] : rest[0]);
      i += 3;
    } else if (StartsWithText(rest, u"ampm")) {
      out_ += afternoon ? settings_.timePmString : settings_.timeAmString;
      i += 4;
    } else if (StartsWithText(rest, u"aaa")) {
      const bool longName = StartsWithText(rest, u"aaaa");
      AppendDayName(!longName);
      i += longName ? 4 : 3;
      lastWasHour_ = false;
      return true;
    } else {
      return false;
    }
    // Reached only by the three AM/PM markers, as day names return earlier; the flag then holds
    // for the rest of the rendering, nested formats included.
    twelveHourClock_ = true;
    lastWasHour_ = false;
    return true;
  }

  const DateTimeParts& v_;
  const platform::FormatSettings& settings_;
  std::u16string out_;
  bool lastWasHour_ = false;
  bool twelveHourClock_ = false;
};

}  // namespace

std::u16string FormatDateTime(std::u16string_view format, const DateTimeParts& value,
                              const platform::FormatSettings& settings) {
  Renderer renderer(value, settings);
  renderer.Render(format, 0);
  return renderer.Take();
}

std::u16string DateTimeToText(const DateTimeParts& value, const platform::FormatSettings& settings) {
  return FormatDateTime(u"c", value, settings);
}
