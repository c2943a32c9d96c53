// UTF-16 text helpers without the operating system: texts are std::u16string throughout.
#pragma once

#include <string>
#include <string_view>

// UTF-16 surrogates: a high one followed by a low one is one character; either alone is none.
constexpr bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}
constexpr bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}
// The character a high and a low surrogate stand for.
constexpr char32_t CodePointOf(char16_t high, char16_t low) {
  return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}

// Strict conversions between UTF-8 and UTF-16; malformed input becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// What a UTF-8 lead byte of a sequence of two or more bytes says: how many continuation bytes follow,
// the lead's own bits of the character, and the range the first continuation byte must lie in (later
// ones lie in 80..BF), which rules out overlong forms, surrogates and characters beyond U+10FFFF.
struct Utf8Lead {
  int trailing = 0;  // 0: the byte does not begin such a sequence
  char32_t bits = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};
constexpr Utf8Lead ReadUtf8Lead(unsigned char lead) {
  Utf8Lead info;
  if (lead >= 0xC2 && lead <= 0xDF) {
    info.trailing = 1;
    info.bits = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    info.trailing = 2;
    info.bits = lead & 0x0F;
    if (lead == 0xE0) info.low = 0xA0;
    if (lead == 0xED) info.high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    info.trailing = 3;
    info.bits = lead & 0x07;
    if (lead == 0xF0) info.low = 0x90;
    if (lead == 0xF4) info.high = 0x8F;
  }
  return info;
}

// Utf8ToUtf16 into an existing text, for callers that decode piece by piece.
void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out);
std::string Utf16ToUtf8(std::u16string_view utf16);

// ASCII-only case handling, as identifiers and command words are compared.
// Inline: hashing and comparing names call it for every character.
constexpr char16_t AsciiToLower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}
std::u16string AsciiLower(std::u16string_view text);
// Inline: command words, type words and field names are compared many times per link, most of them
// told apart by their length.
constexpr bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) return false;
  return true;
}
bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view prefix);

// The first of `a` and `b` in [p, end), or end. Delimiters are looked for in whole links, parameter
// texts and values, so with SSE2 eight characters are compared at once.
const char16_t* FindEither(const char16_t* p, const char16_t* end, char16_t a, char16_t b);
