/*
 * Translates the system's date and time patterns into Delphi-style formats and holds the settings
 * the process works with. Both converters scan from left to right, replace each known code by its
 * specifier and use AppendLiteral to quote letters that would otherwise be read as specifiers.
 * SeparatorOf can then pick the separator from a converted format. ProcessFormatSettings starts as
 * a copy of the user's settings and returns a reference, so a change made through it is seen by
 * its later callers.
 */
#include "platform/format_settings.h"

#include "platform/format_conversion.h"

namespace platform {
namespace {

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Literal text of the system's pattern; letters (and, if asked, the separator placeholders) are quoted
// so that they stay plain characters.
void AppendLiteral(std::u16string& out, std::u16string_view text, bool quoteSeparators) {
  if (text.empty()) return;
  bool needsQuotes = false;
  for (char16_t c : text)
    if (IsAsciiLetter(c) || c == u'"' || c == u'\'' || (quoteSeparators && (c == u':' || c == u'/')))
      needsQuotes = true;
  if (!needsQuotes) {
    out.append(text);
    return;
  }
  // The quote sign must not end the run early, so text with a double quote is put in single
  // quotes; o'clock gets double ones.
  const char16_t quote = text.find(u'"') == std::u16string_view::npos ? u'"' : u'\'';
  out.push_back(quote);
  out.append(text);
  out.push_back(quote);
}

std::u16string Repeat(char16_t c, std::size_t count) {
  return std::u16string(count, c);
}

}  // namespace

// A run of the same letter is taken as one unit, because its length chooses the form: "h:mm tt"
// gives h, a plain colon, nn and ampm.
std::u16string FormatFromWindowsPicture(std::u16string_view picture) {
  std::u16string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      // '' inside a quoted run stands for one quote.
      std::u16string literal;
      // Steps over the opening quote. If no closing quote follows, the rest of the picture is
      // literal text.
      ++i;
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            literal.push_back(u'\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal.push_back(picture[i++]);
      }
      // A colon or slash inside quotes is a fixed character, so it is quoted here; outside quotes
      // it stays bare and acts as the separator placeholder.
      AppendLiteral(out, literal, true);
      continue;
    }
    std::size_t count = 1;
    while (i + count < picture.size() && picture[i + count] == c) ++count;
    i += count;
    switch (c) {
      // Capped at four because in Delphi formats five d's stand for the whole short date.
      case u'd': out += Repeat(u'd', count > 4 ? 4 : count); break;
      case u'M': out += Repeat(u'm', count > 4 ? 4 : count); break;
      case u'y': out += count <= 2 ? u"yy" : u"yyyy"; break;
      case u'g': break;  // era: not shown
      // Both clocks become h: in Delphi formats an am/pm specifier, which t and tt produce, is
      // what selects the 12-hour clock.
      case u'h':
      case u'H': out += count == 1 ? u"h" : u"hh"; break;
      case u'm': out += count == 1 ? u"n" : u"nn"; break;
      case u's': out += count == 1 ? u"s" : u"ss"; break;
      case u't': out += count == 1 ? u"A/P" : u"ampm"; break;  // ampm is the locale's own designator
      default:
        if (IsAsciiLetter(c))
          AppendLiteral(out, Repeat(c, count), false);
        else
          out += Repeat(c, count);
    }
  }
  return out;
}

std::u16string FormatFromStrftime(std::string_view format) {
  std::u16string out;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      // The literal runs to the next percent sign or the end. In "%d de %B" it is " de ", which is
      // quoted because of its letters.
      const std::size_t end = format.find('%', i);
      const std::string_view literal =
          format.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
      std::u16string text;
      // Going through unsigned char keeps bytes from 0x80 up from being sign-extended into wrong
      // UTF-16 units.
      for (unsigned char byte : literal) text.push_back(byte);  // ASCII matters here; others pass through
      // Colons and slashes stay unquoted, so "%H:%M" becomes "hh:nn" with a working separator
      // placeholder.
      AppendLiteral(out, text, false);
      i += literal.size();
      continue;
    }
    ++i;
    bool padded = true;
    // Skips flags and the E and O modifiers. Only "-" matters, as it drops the leading zero: "%-d"
    // gives d, "%Ey" the same as "%y".
    while (i < format.size() && (format[i] == '-' || format[i] == '_' || format[i] == '0' || format[i] == '^' ||
                                 format[i] == '#' || format[i] == 'E' || format[i] == 'O')) {
      if (format[i] == '-') padded = false;
      ++i;
    }
    if (i >= format.size()) break;
    switch (format[i++]) {
      case 'd': out += padded ? u"dd" : u"d"; break;
      case 'e': out += u"d"; break;
      case 'm': out += padded ? u"mm" : u"m"; break;
      case 'y': out += u"yy"; break;
      case 'Y': out += u"yyyy"; break;
      case 'H':
      case 'I': out += padded ? u"hh" : u"h"; break;
      case 'k':
      case 'l': out += u"h"; break;
      case 'M': out += padded ? u"nn" : u"n"; break;
      case 'S': out += padded ? u"ss" : u"s"; break;
      case 'p': out += u"ampm"; break;
      case 'P': out += u"am/pm"; break;
      case 'r': out += u"hh:nn:ss ampm"; break;
      case 'T': out += u"hh:nn:ss"; break;
      case 'R': out += u"hh:nn"; break;
      case 'D': out += u"mm/dd/yy"; break;
      case 'F': out += u"yyyy-mm-dd"; break;
      case 'a': out += u"ddd"; break;
      case 'A': out += u"dddd"; break;
      case 'b':
      case 'h': out += u"mmm"; break;
      case 'B': out += u"mmmm"; break;
      case 'n':
      case 't': out += u" "; break;
      case '%': out += u"%"; break;
      // A conversion without a counterpart, such as the time zone %Z, adds nothing; the text
      // around it stays.
      default: break;
    }
  }
  return out;
}

char16_t SeparatorOf(std::u16string_view format, char16_t fallback) {
  char16_t quote = 0;
  for (char16_t c : format) {
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
      continue;
    }
    // Spaces, digits and non-ASCII characters do not count as separators: "yyyy-mm-dd" gives "-",
    // while "dd mmm yyyy" gives the fallback.
    if (!IsAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u' ' && c < 0x80) return c;
  }
  return fallback;
}

FormatSettings& ProcessFormatSettings() {
  // Copied from the user's settings on the first call, so later changes here leave the values
  // UserFormatSettings returns untouched.
  static FormatSettings settings = UserFormatSettings();
  return settings;
}

}  // namespace platform
