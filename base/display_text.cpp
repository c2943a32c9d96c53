#include "base/display_text.h"

#include "base/hex.h"
#include "base/text.h"

namespace {

bool IsControl(char16_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The escape of one character, or an empty text for a character that stands as it is.
std::u16string_view EscapeOf(char16_t c, char16_t (&buffer)[6], bool forBox) {
  if (c == u'\r') return u"\\r";
  if (c == u'\n') return u"\\n";
  if (c == u'\t') return u"\\t";
  if (IsControl(c)) {
    buffer[0] = u'\\';
    buffer[1] = u'x';
    buffer[2] = kUpperHexDigits[c >> 4];
    buffer[3] = kUpperHexDigits[c & 15];
    return {buffer, 4};
  }
  // A box breaks its lines at U+2028 and U+2029 too, and bidirectional controls turn what follows.
  if (forBox && (c == 0x2028 || c == 0x2029 || IsBidiControl(c))) {
    buffer[0] = u'\\';
    buffer[1] = u'u';
    for (int i = 0; i < 4; ++i) buffer[2 + i] = kUpperHexDigits[(c >> (12 - 4 * i)) & 15];
    return {buffer, 6};
  }
  return {};
}

// Appends `text` escaped while it fits into `limit` characters of `out` (counted from `out`'s size on
// entry), keeping room for one more character unless the text ends; an escape or a surrogate pair is
// never split. Returns how many characters of `text` went in.
std::size_t AppendEscaped(std::u16string& out, std::u16string_view text, bool forBox, std::size_t limit) {
  const std::size_t start = out.size();
  char16_t buffer[6];
  std::size_t i = 0;
  while (i < text.size()) {
    const bool pair = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
    const std::size_t consumed = pair ? 2 : 1;
    std::u16string_view piece = EscapeOf(text[i], buffer, forBox);
    if (piece.empty()) piece = text.substr(i, consumed);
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

std::u16string CodePointName(char16_t c) {
  std::u16string out = u"U+";
  for (int shift = 12; shift >= 0; shift -= 4) out += kUpperHexDigits[(c >> shift) & 15];
  return out;
}

std::u16string LinkTextForBox(std::u16string_view text) {
  std::u16string out;
  if (AppendEscaped(out, text, true, kBoxLinkTextLimit) < text.size()) out += u'…';
  return out;
}
