// The whole link path of a typical "new" link, short of the CRM: split, decode, parse, typed values and
// field arrays.
#include <benchmark/benchmark.h>

#include "base/link_format.h"
#include "launcher/new_record.h"

namespace {

// About 300 characters, as links from other applications' buttons typically are.
constexpr char16_t kNewAppointmentLink[] =
    u"x://new/APPOINTMENT?KEYWORD=Jahresgespr%25C3%25A4ch%2520M%25C3%25BCller%2520%2526%2520S%25C3%25B6hne"
    u"&START_DT=datetime(2018-05-14T09:00:00)&END_DT=datetime(2018-05-14T10:30:00.250)&LOCATION=Kiel"
    u"&ADDRESSGUID=guid(0xAD000000000000000000000000000001)&PRIORITY=int(2)&BUDGET=float(1250.5)"
    u"&TemplateGUID=0xDC000000000000000000000000000010&Link=0xAD01,0xAD02";

void BM_NewLinkPath(benchmark::State& state) {
  std::u16string_view link(kNewAppointmentLink);
  for (auto _ : state) {
    std::vector<std::u16string_view> segments = SplitLink(link);
    std::u16string parameterText = PercentDecode(segments[4]);
    NewRecordContent content = BuildNewRecordContent(segments[3], parameterText);
    benchmark::DoNotOptimize(content);
  }
  state.SetLabel(std::to_string(link.size()) + " characters");
}
BENCHMARK(BM_NewLinkPath);

}  // namespace
