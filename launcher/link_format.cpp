/*
 * Takes a call link apart in stages: SplitLink cuts it at its separators, PercentDecode turns one
 * segment back into text, and ParseParameterList cuts decoded text into the name=value items that
 * ParameterList searches. Splitting has to come before decoding, so that an escaped %2F stays
 * inside its segment. An escaped %26, in contrast, is already a plain & when the items are parsed
 * and separates them unless the item is quoted. Malformed escapes raise no error; they are
 * dropped.
 */
#include "launcher/link_format.h"

#include <optional>

#include "platform/text.h"

namespace {

void AppendUtf8(std::string& bytes, char32_t cp) {
  std::u16string unit;
  // Code points beyond 16 bits need a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives
  // 0xD800 + 0x3D and 0xDC00 + 0x200.
  if (cp >= 0x10000) {
    unit.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    unit.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
  } else {
    unit.push_back(static_cast<char16_t>(cp));
  }
  bytes += Utf16ToUtf8(unit);  // a lone surrogate comes out as U+FFFD
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The digits of an escape, after dropping trailing characters up to 32; empty when they are not all
// hexadecimal (or there are none).
std::optional<unsigned> HexValue(std::u16string_view digits) {
  while (!digits.empty() && digits.back() <= 32) digits.remove_suffix(1);
  if (digits.empty()) return std::nullopt;
  unsigned value = 0;
  for (char16_t c : digits) {
    unsigned d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return std::nullopt;
    // PercentDecode passes at most four digits, so the value stays within 0xFFFF; "4A" gives 4 *
    // 16 + 10 = 74.
    value = value * 16 + d;
  }
  return value;
}

// Case folding for names, beyond ASCII for the common Latin, Greek and Cyrillic letters.
char16_t FoldCase(char16_t c) {
  if (c < 0x80) return AsciiToLower(c);
  // 0xD7 is the multiplication sign, which has no small form.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  // Up to 0x17E capitals and small letters mostly alternate, but whether the capital is even or
  // odd changes between the stretches, so each has its own test.
  if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return static_cast<char16_t>(c + 1);
  if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return static_cast<char16_t>(c + 1);
  if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return static_cast<char16_t>(c + 1);
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return static_cast<char16_t>(c + 1);
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  return c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  // FoldCase maps one unit to one unit, so names of different length cannot match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

}  // namespace

std::vector<std::u16string> SplitLink(std::u16string_view link) {
  std::vector<std::u16string> segments;
  if (link.empty()) return segments;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = link.find_first_of(u"/?", start);
    if (end == std::u16string_view::npos) {
      segments.emplace_back(link.substr(start));
      return segments;
    }
    segments.emplace_back(link.substr(start, end - start));
    start = end + 1;
  }
}

std::u16string PercentDecode(std::u16string_view text) {
  // Bytes are collected first and converted once at the end, because one character may span
  // several escapes: %C3%A4 is a single ä.
  std::string bytes;
  bytes.reserve(text.size());
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char16_t c = text[i];
    if (c != u'%') {
      // Characters outside ASCII stand for themselves rather than for one byte.
      if (c < 0x80) {
        bytes.push_back(static_cast<char>(c));
      } else if (IsHighSurrogate(c) && i + 1 < n && IsLowSurrogate(text[i + 1])) {
        AppendUtf8(bytes, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
        ++i;
      } else {
        AppendUtf8(bytes, c);
      }
      ++i;
      continue;
    }
    const bool wide = i + 1 < n && (text[i + 1] == u'u' || text[i + 1] == u'U');
    const std::size_t digitsStart = i + (wide ? 2 : 1);
    const std::size_t digitCount = wide ? 4 : 2;
    const std::u16string_view digits = digitsStart < n ? text.substr(digitsStart, digitCount) : std::u16string_view();
    // An escape without valid digits adds nothing, yet its full width is still skipped: "%%41"
    // loses "%%4" and leaves "1".
    if (const std::optional<unsigned> value = HexValue(digits)) {
      if (wide)
        AppendUtf8(bytes, *value);
      else
        bytes.push_back(static_cast<char>(*value));
    }
    i = std::min(n, digitsStart + digitCount);
  }
  return Utf8ToUtf16(bytes);
}

std::u16string ParameterList::Name(int index) const {
  const std::u16string& item = items_[index];
  // Only the first = separates, so "a=b=c" has the value "b=c"; an item without = has neither name
  // nor value.
  const std::size_t equals = item.find(u'=');
  return equals == std::u16string::npos ? std::u16string() : item.substr(0, equals);
}

std::u16string ParameterList::ValueFromIndex(int index) const {
  const std::u16string& item = items_[index];
  const std::size_t equals = item.find(u'=');
  return equals == std::u16string::npos ? std::u16string() : item.substr(equals + 1);
}

int ParameterList::IndexOfName(std::u16string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::size_t equals = items_[i].find(u'=');
    // The first match wins among duplicate names, and items without = are passed over.
    if (equals != std::u16string::npos && SameName(std::u16string_view(items_[i]).substr(0, equals), name)) return i;
  }
  return -1;
}

std::u16string ParameterList::Value(std::u16string_view name) const {
  const int index = IndexOfName(name);
  // A missing name and an empty value look the same here; IndexOfName tells them apart.
  return index < 0 ? std::u16string() : ValueFromIndex(index);
}

// Later items move down by one, so indexes obtained earlier must be looked up again. The index is
// not checked.
void ParameterList::Delete(int index) { items_.erase(items_.begin() + index); }

ParameterList ParseParameterList(std::u16string_view text) {
  // A NUL ends the text, as it ends a C string.
  text = text.substr(0, text.find(u'\0'));
  std::vector<std::u16string> items;
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (pos < n) {
    std::u16string item;
    if (text[pos] == u'"') {
      // Quoted: up to the next lone quote, "" standing for one; unterminated, it takes the rest.
      ++pos;
      while (pos < n) {
        if (text[pos] == u'"') {
          if (pos + 1 < n && text[pos + 1] == u'"') {
            item.push_back(u'"');
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        item.push_back(text[pos++]);
      }
    } else {
      // A quote matters only at the start of an item: a="x&y" is cut at the &, while "a=x&y" in
      // quotes stays whole.
      const std::size_t end = std::min(text.find(u'&', pos), n);
      item.assign(text.substr(pos, end - pos));
      pos = end;
    }
    items.push_back(std::move(item));
    if (pos < n && text[pos] == u'&') {
      ++pos;
      // The loop ends at n, so the empty item after a final & must be added here: "a&" gives "a"
      // and "".
      if (pos == n) items.emplace_back();
    }
  }
  return ParameterList(std::move(items));
}
