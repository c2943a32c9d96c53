#include "base/display_text.h"

#include "base/hex.h"
#include "base/text.h"

namespace {

bool IsControl(char16_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The escape of one character, or an empty text for a character that stands as it is.
std::u16string_view EscapeOf(char32_t c, char16_t (&buffer)[10], bool forBox) {
  if (c == u'\r') return u"\\r";
  if (c == u'\n') return u"\\n";
  if (c == u'\t') return u"\\t";
  if (c <= 0xFFFF && IsControl(static_cast<char16_t>(c))) {
    buffer[0] = u'\\';
    buffer[1] = u'x';
    buffer[2] = kUpperHexDigits[c >> 4];
    buffer[3] = kUpperHexDigits[c & 15];
    return {buffer, 4};
  }
  // A box breaks its lines at U+2028 and U+2029 too, bidirectional controls turn what follows, and the
  // other invisible characters make a text look like another one (or like a second sentence).
  if (forBox && IsInvisibleCodePoint(c)) {
    const int digits = c <= 0xFFFF ? 4 : 8;
    buffer[0] = u'\\';
    buffer[1] = digits == 4 ? u'u' : u'U';
    for (int i = 0; i < digits; ++i) buffer[2 + i] = kUpperHexDigits[(c >> (4 * (digits - 1 - i))) & 15];
    return {buffer, static_cast<std::size_t>(2 + digits)};
  }
  return {};
}

struct Character {
  char32_t code;
  std::size_t width;  // UTF-16 units
};

Character CharacterAt(std::u16string_view text, std::size_t i) {
  if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
    return {CodePointOf(text[i], text[i + 1]), 2};
  return {text[i], 1};
}

// Appends `text` escaped while it fits into `limit` characters of `out` (counted from `out`'s size on
// entry), keeping room for one more character unless the text ends; an escape or a surrogate pair is
// never split. Returns how many characters of `text` went in.
std::size_t AppendEscaped(std::u16string& out, std::u16string_view text, bool forBox, std::size_t limit) {
  const std::size_t start = out.size();
  char16_t buffer[10];
  std::u16string collapsed;
  std::size_t i = 0;
  std::size_t marks = 0;  // combining marks in a row before i
  while (i < text.size()) {
    const Character c = CharacterAt(text, i);
    std::size_t consumed = c.width;
    std::u16string_view piece;
    const bool mark = forBox && IsCombiningMark(c.code);
    if (mark && marks == kBoxCombiningMarkLimit) {
      // The rest of the run as one escape of its first mark with the run's length.
      std::size_t end = i, count = 0;
      while (end < text.size()) {
        const Character next = CharacterAt(text, end);
        if (!IsCombiningMark(next.code)) break;
        end += next.width;
        ++count;
      }
      consumed = end - i;
      const int digits = c.code <= 0xFFFF ? 4 : 8;
      collapsed.assign(digits == 4 ? u"\\u" : u"\\U");
      for (int d = 0; d < digits; ++d) collapsed += kUpperHexDigits[(c.code >> (4 * (digits - 1 - d))) & 15];
      collapsed += u'×';
      collapsed += Utf8ToUtf16(std::to_string(count));
      piece = collapsed;
    } else {
      piece = EscapeOf(c.code, buffer, forBox);
      if (piece.empty()) piece = text.substr(i, consumed);
    }
    marks = mark ? marks + 1 : 0;
    const bool last = i + consumed == text.size();
    if (out.size() - start + piece.size() + (last ? 0 : 1) > limit) break;
    out += piece;
    i += consumed;
  }
  return i;
}

}  // namespace

std::size_t AppendControlsEscaped(std::u16string& out, std::u16string_view text, std::size_t limit) {
  return AppendEscaped(out, text, false, limit);
}

std::u16string CodePointName(char32_t c) {
  std::u16string out = u"U+";
  for (int shift = c > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) out += kUpperHexDigits[(c >> shift) & 15];
  return out;
}

std::u16string LinkTextForBox(std::u16string_view text) {
  std::u16string out;
  if (AppendEscaped(out, text, true, kBoxLinkTextLimit) < text.size()) out += u'…';
  return out;
}
