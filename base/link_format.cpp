#include "base/link_format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/hex.h"
#include "base/text.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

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

std::vector<std::u16string_view> SplitLink(std::u16string_view link) {
  std::vector<std::u16string_view> segments;
  if (link.empty()) return segments;
  segments.reserve(8);  // a link has five segments, a navigator link a few more
  const char16_t* const linkEnd = link.data() + link.size();
  for (const char16_t* start = link.data();;) {
    const char16_t* const end = FindEither(start, linkEnd, u'/', u'?');
    segments.emplace_back(start, static_cast<std::size_t>(end - start));
    if (end == linkEnd) return segments;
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
namespace {

#if defined(__SSE2__)
// Bit pairs set for the characters among the eight at `p` that end a plain run: "%" and surrogates.
unsigned PlainRunStops(const char16_t* p) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i percent = _mm_cmpeq_epi16(units, _mm_set1_epi16(u'%'));
  const __m128i surrogate = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800))),
                                            _mm_set1_epi16(static_cast<short>(0xD800)));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(percent, surrogate)));
}
#endif

// Where the plain characters from `p` on end: at the next "%" or surrogate, or the end.
const char16_t* PlainRunEnd(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
  if (end - p >= 8) {
    for (; end - p > 8; p += 8) {
      if (const unsigned stops = PlainRunStops(p); stops != 0) return p + __builtin_ctz(stops) / 2;
    }
    // The last eight characters, some of them looked at already (and no stop): no scalar tail.
    const unsigned stops = PlainRunStops(end - 8);
    return stops == 0 ? end : end - 8 + __builtin_ctz(stops) / 2;
  }
#endif
  while (p < end && *p != u'%' && !IsSurrogate(*p)) ++p;
  return p;
}

// Copies plain characters up to the next "%" or surrogate (or the end) and returns where it stopped. With
// SSE2 eight characters are looked at and stored at once; the store may run ahead of the copy, which the
// caller's room allows: the output never gets ahead of the text.
const char16_t* CopyPlainRun(const char16_t* p, const char16_t* end, char16_t*& o) {
#if defined(__SSE2__)
  while (end - p >= 8) {
    const unsigned stops = PlainRunStops(p);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (stops != 0) {
      const int plain = __builtin_ctz(stops) / 2;
      o += plain;
      return p + plain;
    }
    p += 8;
    o += 8;
  }
#endif
  while (p < end && *p != u'%' && !IsSurrogate(*p)) *o++ = *p++;
  return p;
}

// The common escapes without a branch on which one it is: "%" and two digits below 80, or a two-byte
// sequence written as two escapes. Returns the text characters taken, 0 for anything else. The choice
// is made with masks: a branch here goes either way at random on ordinary links, and mispredicted
// branches cost more than everything else the decoder does.
std::size_t DecodeShortEscape(const char16_t* p, const char16_t* end, char16_t*& o) {
  if (end - p < 6 || p[0] != u'%') return 0;
  // A character that is no digit makes the value negative, as unsigned outside every range tested below.
  const unsigned lead = static_cast<unsigned>(HexDigitValue(p[1]) * 16 | HexDigitValue(p[2]));
  const unsigned next = static_cast<unsigned>(HexDigitValue(p[4]) * 16 | HexDigitValue(p[5]));
  const unsigned ascii = lead < 0x80;
  const unsigned pair = (lead - 0xC2 <= 0xDF - 0xC2) & (p[3] == u'%') & (next - 0x80 <= 0xBF - 0x80);
  const unsigned taken = 3 * ascii + 6 * pair;  // never both
  if (taken == 0) return 0;
  const unsigned pairCharacter = (lead & 0x1F) << 6 | (next & 0x3F);
  const unsigned asciiMask = 0u - ascii;
  *o++ = static_cast<char16_t>((lead & asciiMask) | (pairCharacter & ~asciiMask));
  return taken;
}

// One character or escaped piece at `p` by every rule; `run` and `decodedRun` are scratch space.
const char16_t* DecodeToken(const char16_t* p, const char16_t* end, char16_t*& o, std::string& run,
                            std::u16string& decodedRun) {
  const char16_t c = *p;
  if (c != u'%') {
    if (!IsSurrogate(c)) {
      *o++ = c;
      return p + 1;
    }
    if (IsHighSurrogate(c) && p + 1 < end && IsLowSurrogate(p[1])) {
      *o++ = c;
      *o++ = p[1];
      return p + 2;
    }
    *o++ = kReplacement;  // a lone surrogate stands for no character
    return p + 1;
  }
  const int byte = PlainEscapeByte(p, end);
  if (byte >= 0 && byte < 0x80) {
    *o++ = static_cast<char16_t>(byte);
    return p + 3;
  }
  char32_t character;
  if (const std::size_t taken = byte > 0 ? EscapedSequence(p, end, byte, character) : 0) {
    if (character < 0x10000) {
      *o++ = static_cast<char16_t>(character);
    } else {
      *o++ = static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
    }
    return p + taken;
  }
  // Any other run of escapes: collect its bytes up to the next plain character and decode them together.
  // Every byte took two text characters or more, so the run's characters fit where its escapes stood.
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
  o = std::copy(decodedRun.begin(), decodedRun.end(), o);
  return p;
}

// Decodes what starts at `p`: a run of plain characters, then one escape or other piece. `scratch` is
// for the rare pieces that need the general decoder.
struct Scratch {
  std::string run;
  std::u16string decodedRun;
};
const char16_t* DecodeStep(const char16_t* p, const char16_t* end, char16_t*& o, Scratch& scratch) {
  p = CopyPlainRun(p, end, o);
  if (p == end) return p;
  if (const std::size_t taken = DecodeShortEscape(p, end, o)) return p + taken;
  return DecodeToken(p, end, o, scratch.run, scratch.decodedRun);
}

// A place at or shortly after `from` where every reading of the text starts a character: no escape's
// digits reach it (an escape takes at most five characters after its "%") and it does not split a
// surrogate pair. npos when there is none close by.
std::size_t StartOfCharacterNear(std::u16string_view text, std::size_t from) {
  const std::size_t limit = std::min(text.size(), from + 256);
  for (std::size_t i = std::max<std::size_t>(from, 5); i < limit; ++i) {
    if (text[i] == u'%' || IsLowSurrogate(text[i])) continue;
    if (text.substr(i - 5, 5).find(u'%') == std::u16string_view::npos) return i;
  }
  return std::u16string_view::npos;
}

constexpr std::size_t kStreams = 2;
constexpr std::size_t kCharactersPerStream = 1024;

}  // namespace

// Each step waits for the position the step before reached, so a long text is cut into pieces that
// start characters and the pieces are decoded side by side: the processor works on all at once. Each
// piece's characters go where its text began (never further than that, as the output is never longer
// than the text) and are moved down behind the piece before.
std::u16string PercentDecode(std::u16string_view text) {
  std::u16string out(text.size(), u'\0');
  out.resize(PercentDecodeTo(text, out.data()));
  return out;
}

bool PercentDecodeLeavesUnchanged(std::u16string_view text) {
  const char16_t* const end = text.data() + text.size();
  return PlainRunEnd(text.data(), end) == end;
}

std::size_t PercentDecodeTo(std::u16string_view text, char16_t* const out) {
  // Piece k is text[start[k], start[k + 1]); its characters are written from out[start[k]] on.
  std::array<std::size_t, kStreams + 1> start{};
  const std::size_t pieces = std::clamp<std::size_t>(text.size() / kCharactersPerStream, 1, kStreams);
  for (std::size_t k = 1; k < kStreams; ++k) {
    const std::size_t place = k < pieces ? StartOfCharacterNear(text, text.size() / pieces * k) : text.size();
    start[k] = place == std::u16string_view::npos ? start[k - 1] : place;
  }
  start[kStreams] = text.size();
  std::array<const char16_t*, kStreams> p, end;
  std::array<char16_t*, kStreams> o;
  for (std::size_t k = 0; k < kStreams; ++k) {
    p[k] = text.data() + start[k];
    end[k] = text.data() + start[k + 1];
    o[k] = out + start[k];
  }
  Scratch scratch;
  // Side by side while every piece has text left (a step at a piece's end does nothing), then each alone.
  const auto allBusy = [&] {
    bool busy = true;
    for (std::size_t k = 0; k < kStreams; ++k) busy &= p[k] != end[k];
    return busy;
  };
  while (allBusy())
    for (std::size_t k = 0; k < kStreams; ++k) p[k] = DecodeStep(p[k], end[k], o[k], scratch);
  char16_t* outEnd = out;
  for (std::size_t k = 0; k < kStreams; ++k) {
    while (p[k] != end[k]) p[k] = DecodeStep(p[k], end[k], o[k], scratch);
    outEnd = std::copy(out + start[k], o[k], outEnd);
  }
  return static_cast<std::size_t>(outEnd - out);
}

ParameterList::ParameterList(const std::vector<std::u16string>& items) {
  std::size_t size = 0;
  for (const std::u16string& item : items) size += item.size();
  text_.reserve(size);
  items_.reserve(items.size());
  for (const std::u16string& item : items) {
    const std::size_t start = text_.size();
    text_.insert(text_.end(), item.begin(), item.end());
    AddItem(start);
  }
}

// The item is the text from `start` to the end of text_.
void ParameterList::AddItem(std::size_t start) {
  const char16_t* const item = text_.data() + start;
  const char16_t* const end = text_.data() + text_.size();
  const char16_t* const equals = FindEither(item, end, u'=', u'=');
  items_.push_back({start, text_.size() - start,
                    equals == end ? std::u16string_view::npos : static_cast<std::size_t>(equals - item)});
}

int ParameterList::IndexOfName(std::u16string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    // The name's length first, as it tells most names apart; an item without "=" has none.
    if (items_[i].equals == name.size() && SameName(NameView(i), name)) return i;
  }
  return -1;
}

std::u16string ParameterList::Value(std::u16string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::u16string() : ValueFromIndex(index);
}

void ParameterList::Delete(int index) {
  items_.erase(items_.begin() + index);
}

ParameterList ParseParameterList(std::u16string_view text) {
  // A NUL ends the text, as it ends a C string.
  const char16_t* const nul = FindEither(text.data(), text.data() + text.size(), u'\0', u'\0');
  text = text.substr(0, static_cast<std::size_t>(nul - text.data()));
  ParameterList list;
  // Every item is a piece of the text or, quoted, shorter than its piece: the text never grows.
  list.text_.reserve(text.size());
  list.items_.reserve(16);  // links carry a dozen items or fewer; more only grow the vector
  std::vector<char16_t>& out = list.text_;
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
      const char16_t* const end = FindEither(text.data() + pos, text.data() + n, u'&', u'&');
      out.insert(out.end(), text.data() + pos, end);
      pos = static_cast<std::size_t>(end - text.data());
    }
    list.AddItem(start);
    if (pos < n && text[pos] == u'&') {
      ++pos;
      if (pos == n) list.AddItem(out.size());
    }
  }
  return list;
}
