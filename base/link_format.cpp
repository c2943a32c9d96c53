#include "base/link_format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "base/hex.h"
#include "base/text.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The digits of an escape, after dropping trailing characters up to 32; empty when they are not all
// hexadecimal (or there are none).
std::optional<unsigned> HexValue(std::u16string_view digits) {
  while (!digits.empty() && digits.back() <= 32) digits.remove_suffix(1);
  if (digits.empty()) return std::nullopt;
  unsigned value = 0;
  for (char16_t c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

// Case folding for names, beyond ASCII for the common Latin, Greek and Cyrillic letters.
char16_t FoldCase(char16_t c) {
  if (c < 0x80) return AsciiToLower(c);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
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
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

}  // namespace

std::vector<std::u16string> SplitLink(std::u16string_view link) {
  std::vector<std::u16string> segments;
  if (link.empty()) return segments;
  segments.reserve(8);  // a link has five segments, a navigator link a few more
  const auto isDelimiter = [](char16_t c) { return c == u'/' || c == u'?'; };
  for (auto start = link.begin();;) {
    const auto end = std::find_if(start, link.end(), isDelimiter);
    segments.emplace_back(start, end);
    if (end == link.end()) return segments;
    start = end + 1;
  }
}

namespace {

// The byte of an escape written "%" and two hexadecimal digits at `p`, or -1 for any other text.
int PlainEscapeByte(const char16_t* p, const char16_t* end) {
  if (end - p < 3 || p[0] != u'%') return -1;
  const int high = HexDigitValue(p[1]), low = HexDigitValue(p[2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// A whole, well-formed UTF-8 sequence written as plain escapes, starting with the lead byte at `p`:
// stores its character and returns the number of text characters it took; 0 when the escapes there do
// not form one.
std::size_t EscapedSequence(const char16_t* p, const char16_t* end, int lead, char32_t& character) {
  const Utf8Lead info = ReadUtf8Lead(static_cast<unsigned char>(lead));
  if (info.trailing == 0) return 0;
  const int trailing = info.trailing;
  character = info.bits;
  for (int k = 1; k <= trailing; ++k) {
    const int byte = PlainEscapeByte(p + 3 * k, end);
    if (byte < (k == 1 ? info.low : 0x80) || byte > (k == 1 ? info.high : 0xBF)) return 0;
    character = (character << 6) | static_cast<char32_t>(byte & 0x3F);
  }
  return 3 * static_cast<std::size_t>(trailing + 1);
}

}  // namespace

// The collected bytes are read as UTF-8 with one U+FFFD per maximal invalid subpart. A plain character
// (ASCII, or a whole character outside it) never continues a byte sequence, and a well-formed sequence
// decodes the same whatever stands around it; so plain characters, ASCII escapes and well-formed escaped
// sequences are written out at once, and only a run of escapes that holds something else goes through
// the general decoder, as a whole. The result is never longer than the text.
std::u16string PercentDecode(std::u16string_view text) {
  std::u16string out(text.size(), u'\0');
  char16_t* o = out.data();
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  std::string run;
  std::u16string decodedRun;
  while (p < end) {
    const char16_t c = *p;
    if (c != u'%') {
      if (!IsSurrogate(c)) {
        *o++ = c;
        ++p;
      } else if (IsHighSurrogate(c) && p + 1 < end && IsLowSurrogate(p[1])) {
        *o++ = c;
        *o++ = p[1];
        p += 2;
      } else {
        *o++ = kReplacement;  // a lone surrogate stands for no character
        ++p;
      }
      continue;
    }
    const int byte = PlainEscapeByte(p, end);
    if (byte >= 0 && byte < 0x80) {
      *o++ = static_cast<char16_t>(byte);
      p += 3;
      continue;
    }
    char32_t character;
    if (const std::size_t taken = byte > 0 ? EscapedSequence(p, end, byte, character) : 0) {
      if (character < 0x10000) {
        *o++ = static_cast<char16_t>(character);
      } else {
        *o++ = static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
      }
      p += taken;
      continue;
    }
    // Any other run of escapes: collect its bytes up to the next plain character and decode them together.
    run.clear();
    while (p < end && *p == u'%') {
      const std::size_t rest = static_cast<std::size_t>(end - p);
      const bool wide = rest > 1 && (p[1] == u'u' || p[1] == u'U');
      const std::size_t digitsStart = wide ? 2 : 1;
      const std::size_t digitCount = std::min<std::size_t>(wide ? 4 : 2, rest > digitsStart ? rest - digitsStart : 0);
      if (const std::optional<unsigned> value = HexValue(std::u16string_view(p + digitsStart, digitCount))) {
        if (wide) {
          const char16_t unit = static_cast<char16_t>(*value);
          run += Utf16ToUtf8(std::u16string_view(&unit, 1));  // a lone surrogate gives U+FFFD
        } else {
          run.push_back(static_cast<char>(*value));
        }
      }
      p += std::min(rest, digitsStart + digitCount);
    }
    decodedRun.clear();
    AppendUtf8AsUtf16(run, decodedRun);
    const std::size_t written = static_cast<std::size_t>(o - out.data());
    if (written + decodedRun.size() > out.size()) {  // cannot happen: every byte took two characters or more
      out.resize(written + decodedRun.size() + static_cast<std::size_t>(end - p));
      o = out.data() + written;
    }
    o = std::copy(decodedRun.begin(), decodedRun.end(), o);
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

ParameterList::ParameterList(const std::vector<std::u16string>& items) {
  std::size_t size = 0;
  for (const std::u16string& item : items) size += item.size();
  text_.reserve(size);
  items_.reserve(items.size());
  for (const std::u16string& item : items) {
    const std::size_t start = text_.size();
    text_ += item;
    AddItem(start);
  }
}

// The item is the text from `start` to the end of text_.
void ParameterList::AddItem(std::size_t start) {
  const std::size_t equals = std::u16string_view(text_).substr(start).find(u'=');
  items_.push_back({start, text_.size() - start, equals});
}

std::u16string_view ParameterList::ItemView(int index) const {
  const Span& item = items_[index];
  return std::u16string_view(text_).substr(item.start, item.size);
}

std::u16string_view ParameterList::NameView(int index) const {
  const Span& item = items_[index];
  return item.equals == std::u16string_view::npos ? std::u16string_view() : ItemView(index).substr(0, item.equals);
}

std::u16string_view ParameterList::ValueView(int index) const {
  const Span& item = items_[index];
  return item.equals == std::u16string_view::npos ? std::u16string_view() : ItemView(index).substr(item.equals + 1);
}

int ParameterList::IndexOfName(std::u16string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    if (items_[i].equals != std::u16string_view::npos && SameName(NameView(i), name)) return i;
  }
  return -1;
}

std::u16string ParameterList::Value(std::u16string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::u16string() : ValueFromIndex(index);
}

void ParameterList::Delete(int index) { items_.erase(items_.begin() + index); }

ParameterList ParseParameterList(std::u16string_view text) {
  // A NUL ends the text, as it ends a C string.
  text = std::u16string_view(text.begin(), std::find(text.begin(), text.end(), u'\0'));
  ParameterList list;
  // Every item is a piece of the text or, quoted, shorter than its piece: the text never grows.
  list.text_.reserve(text.size());
  list.items_.reserve(16);  // links carry a dozen items or fewer; more only grow the vector
  std::u16string& out = list.text_;
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (pos < n) {
    const std::size_t start = out.size();
    if (text[pos] == u'"') {
      // Quoted: up to the next lone quote, "" standing for one; unterminated, it takes the rest.
      ++pos;
      while (pos < n) {
        if (text[pos] == u'"') {
          if (pos + 1 < n && text[pos + 1] == u'"') {
            out.push_back(u'"');
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        out.push_back(text[pos++]);
      }
    } else {
      const auto end = std::find(text.begin() + pos, text.end(), u'&');
      out.append(text.begin() + pos, end);
      pos = static_cast<std::size_t>(end - text.begin());
    }
    list.AddItem(start);
    if (pos < n && text[pos] == u'&') {
      ++pos;
      if (pos == n) list.AddItem(out.size());
    }
  }
  return list;
}
