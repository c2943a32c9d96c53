#include "launcher/path_forms.h"

#include "base/display_text.h"
#include "base/text.h"

namespace {

bool IsBlank(char16_t c) {
  return c <= u' ' || c == 0x0085 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// What Windows' best-fit tables turn these into when a wide text goes to the ANSI code page.
char16_t BestFit(char16_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) return static_cast<char16_t>(c - 0xFEE0);  // fullwidth ASCII
  switch (c) {
    case 0xFE68:  // small reverse solidus
    case 0x2216:  // set minus
    case 0x29F5:  // reverse solidus operator
    case 0x29F9:  // big reverse solidus
    case 0x2572:  // box drawings light diagonal upper left to lower right
      return u'\\';
    case 0x2215:  // division slash
    case 0x2044:  // fraction slash
    case 0x29F8:  // big solidus
    case 0x2571:  // box drawings light diagonal upper right to lower left
      return u'/';
    case 0xFE13:  // presentation form for vertical colon
    case 0xFE55:  // small colon
    case 0x2236:  // ratio
    case 0xA789:  // modifier letter colon
      return u':';
    default: return c;
  }
}

}  // namespace

std::u16string NormalisedPathForm(std::u16string_view value) {
  std::size_t start = 0;
  while (start < value.size()) {
    const std::size_t width =
        start + 1 < value.size() && IsHighSurrogate(value[start]) && IsLowSurrogate(value[start + 1]) ? 2 : 1;
    const char32_t c = width == 2 ? CodePointOf(value[start], value[start + 1]) : value[start];
    if (!(width == 1 && IsBlank(value[start])) && !IsInvisibleCodePoint(c)) break;
    start += width;
  }
  std::u16string out;
  out.reserve(value.size() - start);
  for (const char16_t c : value.substr(start)) out += BestFit(c);
  return out;
}

bool IsFilePathForm(std::u16string_view value) {
  const std::u16string form = NormalisedPathForm(value);
  const auto slash = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (form.size() >= 2 && slash(form[0]) && slash(form[1])) return true;
  for (const std::u16string_view prefix : {u"\\??\\", u"\\Device\\", u"\\GLOBAL??\\"})
    if (StartsWithIgnoringAsciiCase(form, prefix)) return true;
  return StartsWithIgnoringAsciiCase(form, u"file:");
}
