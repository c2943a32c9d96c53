// The link path at hostile sizes, short of the CRM, with Google Benchmark's fit of the growth: every
// step must stay linear in the link's length (items, value length, escapes, segments).
#include <benchmark/benchmark.h>

#include <string>

#include "base/link_format.h"
#include "launcher/new_record.h"

namespace {

std::u16string Ascii(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// A "new" link of n items, each its own field; then both arrays as the CRM gets them.
void BM_NewLinkItems(benchmark::State& state) {
  std::string link = "x://new/ADDRESS?";
  for (int64_t i = 0; i < state.range(0); ++i)
    link += (i ? "&F" : "F") + std::to_string(i) + "=int(" + std::to_string(i) + ")";
  const std::u16string text = Ascii(link);
  for (auto _ : state) {
    std::vector<std::u16string_view> segments = SplitLink(text);
    NewRecordContent content = BuildNewRecordContent(segments[3], PercentDecode(segments[4]));
    benchmark::DoNotOptimize(content.fields.Names());
    benchmark::DoNotOptimize(content.fields.Values());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NewLinkItems)->RangeMultiplier(2)->Range(1500, 24000)->Complexity(benchmark::oN);

// One value of n escaped percents ("%2525", decoded twice) and one guid of n hex digits.
void BM_NewLinkLongValues(benchmark::State& state) {
  std::string link = "x://new/ADDRESS?NAME=";
  for (int64_t i = 0; i < state.range(0); ++i) link += "%2525";
  link += "&ADDRESSGUID=guid(0x" + std::string(static_cast<std::size_t>(state.range(0)) * 2, 'A') + ")";
  const std::u16string text = Ascii(link);
  for (auto _ : state) {
    std::vector<std::u16string_view> segments = SplitLink(text);
    benchmark::DoNotOptimize(BuildNewRecordContent(segments[3], PercentDecode(segments[4])));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NewLinkLongValues)->RangeMultiplier(2)->Range(7500, 120000)->Complexity(benchmark::oN);

// A navigator link of n segments: split and decode each, as the command reads them.
void BM_NavLinkSegments(benchmark::State& state) {
  std::string link = "x://nav/Sales";
  for (int64_t i = 0; i < state.range(0); ++i) link += "/a%20b";
  const std::u16string text = Ascii(link);
  for (auto _ : state) {
    std::vector<std::u16string_view> segments = SplitLink(text);
    for (const auto& segment : segments) benchmark::DoNotOptimize(PercentDecode(segment));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NavLinkSegments)->RangeMultiplier(2)->Range(7500, 120000)->Complexity(benchmark::oN);

}  // namespace
