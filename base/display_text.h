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

// Characters a reader cannot see or tell from others: bidirectional controls, zero-width characters,
// the no-break space, the soft hyphen, line and paragraph separators and the byte-order mark.
constexpr bool IsInvisibleCharacter(char16_t c) {
  return IsBidiControl(c) || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF || c == 0x00A0 || c == 0x00AD ||
         c == 0x2028 || c == 0x2029 || c == 0x180E;
}

// A character's Unicode name as people write it: "U+202E".
std::u16string CodePointName(char16_t c);

// How many characters of link text a box shows at most, the "…" included.
inline constexpr std::size_t kBoxLinkTextLimit = 80;

// Link text as a message box may show it inside its own sentence: control characters, line and
// paragraph separators and bidirectional controls escaped (\n, \x1B, \u202E), cut to
// kBoxLinkTextLimit characters with "…" where longer. Every box that quotes a link goes through here.
std::u16string LinkTextForBox(std::u16string_view text);
