// PercentDecode against libcurl's curl_easy_unescape on the same texts: 1 MiB each, drawn with a fixed
// seed. Items are input characters, so the two rates compare directly; bench/decode_vs_curl.sh prints
// the ratios.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <random>
#include <string>

#include "base/link_format.h"
#include "base/text.h"

namespace {

constexpr std::size_t kTextSize = 1 << 20;
constexpr char kPlain[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~";

char16_t PlainCharacter(std::mt19937& random) {
  return kPlain[random() % (sizeof kPlain - 1)];
}

// 60 % plain ASCII characters, 20 % "%C3%BC", 10 % "%26", 10 % "%2526", by pieces drawn.
std::u16string EncodedMix() {
  std::mt19937 random(20261214);
  std::u16string text;
  while (text.size() < kTextSize) {
    const unsigned draw = random() % 10;
    if (draw < 6)
      text.push_back(PlainCharacter(random));
    else if (draw < 8)
      text += u"%C3%BC";
    else if (draw < 9)
      text += u"%26";
    else
      text += u"%2526";
  }
  return text;
}

std::u16string PlainAscii() {
  std::mt19937 random(20261215);
  std::u16string text;
  while (text.size() < kTextSize) text.push_back(PlainCharacter(random));
  return text;
}

// Half the characters raw non-ASCII (German letters, the euro sign, a few CJK), as pasted into a link.
std::u16string RawNonAscii() {
  static constexpr char16_t kWide[] = u"äöüÄÖÜß€漢字";
  std::mt19937 random(20261216);
  std::u16string text;
  while (text.size() < kTextSize)
    text.push_back(random() % 2 ? kWide[random() % (sizeof kWide / 2 - 1)] : PlainCharacter(random));
  return text;
}

const std::u16string& Text(int which) {
  static const std::u16string texts[] = {EncodedMix(), PlainAscii(), RawNonAscii()};
  return texts[which];
}

const char* TextName(int which) {
  static const char* names[] = {"mix", "ascii", "raw-non-ascii"};
  return names[which];
}

void BM_PercentDecode(benchmark::State& state) {
  const std::u16string& text = Text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::u16string decoded = PercentDecode(text);
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetLabel(TextName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_PercentDecode)->Arg(0)->Arg(1)->Arg(2);

// curl works on bytes: it gets the same text as UTF-8, and its rate counts the UTF-16 characters of the
// text, the same items as above.
void BM_CurlUnescape(benchmark::State& state) {
  const std::u16string& text = Text(static_cast<int>(state.range(0)));
  const std::string bytes = Utf16ToUtf8(text);
  CURL* curl = curl_easy_init();
  for (auto _ : state) {
    int length = 0;
    char* decoded = curl_easy_unescape(curl, bytes.data(), static_cast<int>(bytes.size()), &length);
    benchmark::DoNotOptimize(decoded);
    curl_free(decoded);
  }
  curl_easy_cleanup(curl);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetLabel(TextName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_CurlUnescape)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
