/*
 * Converts text between UTF-8 and UTF-16, folds ASCII case and searches UTF-16 text for either of
 * two characters. Both conversions pass through one code point at a time: the decoder gathers it
 * from bytes and writes one or two units, the encoder joins a surrogate pair and writes one to
 * four bytes. Malformed input turns into U+FFFD and the conversion goes on. Nothing is remembered
 * between calls, so a sequence split over two AppendUtf8AsUtf16 calls is not rejoined.
 */
#include "base/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Above U+FFFF the 20 bits left after the subtraction are split in two: U+1F600 leaves 0xF600,
// giving D83D and DE00.
void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Does not check for surrogates; Utf16ToUtf8 replaces lone ones first. U+00FC becomes C3 BC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// One U+FFFD per maximal invalid subpart (the Unicode standard's recommended practice, as decoders of
// the platforms and browsers do it).
void AppendUtf8AsUtf16(std::string_view utf8, std::u16string& out) {
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  while (i < n) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    const Utf8Lead info = ReadUtf8Lead(lead);
    // Stray continuation bytes and C0, C1 and F5 to FF end here, each replaced on its own.
    if (info.trailing == 0) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    const int trailing = info.trailing;
    char32_t cp = info.bits;
    const unsigned char low = info.low, high = info.high;
    std::size_t j = i + 1;
    bool complete = true;
    for (int k = 0; k < trailing; ++k, ++j) {
      if (j >= n) {
        complete = false;
        break;
      }
      const unsigned char c = static_cast<unsigned char>(utf8[j]);
      const unsigned char lo = k == 0 ? low : 0x80;
      const unsigned char hi = k == 0 ? high : 0xBF;
      if (c < lo || c > hi) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (complete) {
      AppendCodePoint(out, cp);
    } else {
      out.push_back(kReplacement);
    }
    // A byte that broke the sequence is not consumed but read again as a lead: E2 82 41 gives
    // U+FFFD, then "A".
    i = j;
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for the whole result, as no sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  AppendUtf8AsUtf16(utf8, out);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      // cp still holds the high unit here: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (IsSurrogate(utf16[i])) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::u16string AsciiLower(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) c = AsciiToLower(c);
  return out;
}

bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

const char16_t* FindEither(const char16_t* p, const char16_t* end, char16_t a, char16_t b) {
#if defined(__SSE2__)
  // With fewer than eight characters, the load at end - 8 would start before p.
  if (end - p >= 8) {
    const __m128i first = _mm_set1_epi16(static_cast<short>(a));
    const __m128i second = _mm_set1_epi16(static_cast<short>(b));
    const auto hits = [&](const char16_t* at) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, first), _mm_cmpeq_epi16(units, second))));
    };
    // Leaves one to eight characters for the last load. The mask has two bits per character, hence
    // the halving: a hit at index 3 sets bits 6 and 7.
    for (; end - p > 8; p += 8) {
      if (const unsigned mask = hits(p); mask != 0) return p + __builtin_ctz(mask) / 2;
    }
    // The last eight characters, some of them looked at already (and no hit): no scalar tail.
    const unsigned mask = hits(end - 8);
    return mask == 0 ? end : end - 8 + __builtin_ctz(mask) / 2;
  }
#endif
  while (p < end && *p != a && *p != b) ++p;
  return p;
}
