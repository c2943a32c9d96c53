/*
 * Times TypedParamValue and AddNameValue with Google Benchmark: the first over the whole table of
 * sample texts and then for each text alone, the second by adding six names to a new FieldArrays.
 * The decimal separator is set before the timed loops that convert texts.
 */
#include <benchmark/benchmark.h>

#include <string_view>

#include "platform/format_settings.h"
#include "values/field_arrays.h"
#include "values/typed_values.h"

namespace {

// What the values of a "new" link typically look like.
constexpr std::u16string_view kValues[] = {
    u"Tarnvik Holding AB",
    u"date(2018-05-14)",
    u"datetime(2018-05-14T09:00:00)",
    u"datetime(2018-05-14T13:27:41.123Z)",
    u"int(42)",
    u"int($2A)",
    u"float(1.5)",
    u"guid(0x00112233445566778899AABBCCDDEEFF)",
    u"hello(world)",
    u"Besprechung: Angebot",
};

void BM_TypedParamValueMix(benchmark::State& state) {
  platform::ProcessFormatSettings().decimalSeparator = u'.';
  for (auto _ : state) {
    for (std::u16string_view text : kValues) benchmark::DoNotOptimize(TypedParamValue(text));
  }
  // Counts texts, not passes over the table, so the reported rate is per value.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kValues)));
}
BENCHMARK(BM_TypedParamValueMix);

void BM_TypedParamValue(benchmark::State& state) {
  platform::ProcessFormatSettings().decimalSeparator = u'.';
  const std::u16string_view text = kValues[state.range(0)];
  state.SetLabel(std::string(text.begin(), text.end()));
  for (auto _ : state) benchmark::DoNotOptimize(TypedParamValue(text));
}
// Both ends are included, hence the - 1; a text added to kValues gets its own run.
BENCHMARK(BM_TypedParamValue)->DenseRange(0, std::size(kValues) - 1);

void BM_AddNameValue(benchmark::State& state) {
  const Variant value = Variant::FromInt32(1);
  for (auto _ : state) {
    // Built inside the loop so that each pass starts empty; "name" repeats "NAME" in another case.
    FieldArrays fields;
    for (std::u16string_view name : {u"NAME", u"CITY", u"START_DT", u"END_DT", u"SUBJECT", u"name"})
      AddNameValue(fields, name, value);
    benchmark::DoNotOptimize(fields);
  }
}
BENCHMARK(BM_AddNameValue);

}  // namespace
