// What every fuzz target shares: the two readings of libFuzzer's bytes as UTF-16 text, and a check that
// makes a broken invariant a finding like a crash.
//
// Each input is tried twice: as UTF-8 (text-like mutations and the dictionary's tokens land as characters)
// and as little-endian byte pairs (every UTF-16 unit is reachable, lone surrogates and NUL included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "base/text.h"

namespace fuzz {

inline std::u16string Utf8Reading(const std::uint8_t* data, std::size_t size) {
  return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
}

// An odd last byte is dropped.
inline std::u16string Utf16Reading(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  text.reserve(size / 2);
  for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return text;
}

template <typename Test>
void ForEachReading(const std::uint8_t* data, std::size_t size, Test&& test) {
  test(std::u16string_view(Utf8Reading(data, size)));
  test(std::u16string_view(Utf16Reading(data, size)));
}

// The text before the first `separator` and the text after it (all and nothing when there is none):
// one input carrying two arguments, written as a link would write them.
inline std::pair<std::u16string_view, std::u16string_view> SplitOnce(std::u16string_view text, char16_t separator) {
  const std::size_t at = text.find(separator);
  if (at == std::u16string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

// Printable ASCII as it is, everything else as \uXXXX, so that a report shows lone surrogates and NULs.
inline std::string Escaped(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c >= 0x20 && c < 0x7F && c != u'\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
      out += buffer;
    }
  }
  return out;
}

[[noreturn]] inline void Fail(const char* condition, const char* file, int line, std::u16string_view input) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\ninput: \"%s\"\n", file, line, condition, Escaped(input).c_str());
  std::abort();
}

}  // namespace fuzz

// Aborts (a finding) when `condition` does not hold for `input`.
#define FUZZ_CHECK(condition, input) \
  ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__, (input)))
