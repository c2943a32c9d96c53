// Link text shown to people: in the log, where one message must stay one line, and in a message box,
// where a link must not be able to write paragraphs of its own or turn the text around.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Control characters (C0, DEL, C1) written as \r, \n, \t or \xNN: one text stays one line. Appends
// no more than `limit` characters, and when the text does not fit, no more than `limit` - 1, so that a
// mark of the cut fits behind; an escape or a surrogate pair is never split. Returns how many
// characters of `text` went in (all of them unless it was cut).
std::size_t AppendControlsEscaped(std::u16string& out, std::u16string_view text,
                                  std::size_t limit = static_cast<std::size_t>(-1));

// Characters that reorder the text around them (Unicode's bidirectional controls and marks).
constexpr bool IsBidiControl(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters a reader cannot see or tell from others: bidirectional controls, zero-width characters and
// joiners, the invisible operators and deprecated format characters, the no-break space, the soft hyphen,
// line and paragraph separators, the byte-order mark, the combining grapheme joiner, the Hangul fillers
// (U+115F, U+1160, U+3164, U+FFA0), the Mongolian vowel separator and variation selectors, the
// interlinear annotation characters, the variation selectors (U+FE00-FE0F, U+E0100-E01EF) and the tag
// characters (U+E0000-E007F). explain shows them as <U+....>, a box as an escape.
constexpr bool IsInvisibleCodePoint(char32_t c) {
  return (c <= 0xFFFF && IsBidiControl(static_cast<char16_t>(c))) || (c >= 0x200B && c <= 0x200D) ||
         (c >= 0x2060 && c <= 0x2064) || (c >= 0x206A && c <= 0x206F) || c == 0xFEFF || c == 0x00A0 || c == 0x00AD ||
         c == 0x034F || c == 0x2028 || c == 0x2029 || (c >= 0x180B && c <= 0x180F) || c == 0x115F || c == 0x1160 ||
         c == 0x3164 || c == 0xFFA0 || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0xE0000 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0x1D173 && c <= 0x1D17A);
}
constexpr bool IsInvisibleCharacter(char16_t c) {
  return IsInvisibleCodePoint(c);
}

// Combining marks of the combining blocks (diacritical marks and their extensions and supplements, for
// symbols, half marks), which stack on the character before them.
constexpr bool IsCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// A character's Unicode name as people write it: "U+202E", "U+E0001".
std::u16string CodePointName(char32_t c);

// How many combining marks in a row a box shows on one character; the rest of the run is written as the
// escape of its first mark and how many there were ("\u0301×56").
inline constexpr std::size_t kBoxCombiningMarkLimit = 4;

// How many characters of link text a box shows at most, the "…" included.
inline constexpr std::size_t kBoxLinkTextLimit = 80;

// Link text as a message box may show it inside its own sentence: control characters and every
// invisible character (IsInvisibleCodePoint) escaped (\n, \x1B, \u202E, \U000E0001), runs of combining
// marks longer than kBoxCombiningMarkLimit collapsed, cut to kBoxLinkTextLimit characters with "…"
// where longer. Every box that quotes a link goes through here.
std::u16string LinkTextForBox(std::u16string_view text);
