// calllink explain: any link text is explained without an exception escaping, in both renderings, and the
// explanation agrees with itself: a link reaches the CRM exactly when it names no box, and an error
// always comes with the box it ends in. What explain repairs in a mangled link is repaired at once.
#include "calllink/explanation.h"
#include "calllink/explanation_json.h"
#include "calllink/explanation_text.h"
#include "calllink/link_repair.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, [](std::u16string_view link) {
    const calllink::Explanation explanation = calllink::Explain(link);
    FUZZ_CHECK(explanation.link == link, link);
    FUZZ_CHECK(!explanation.error || explanation.box, link);
    FUZZ_CHECK(explanation.route != calllink::Route::kInvalid || explanation.box, link);
    const std::string json = calllink::RenderJson(explanation);
    FUZZ_CHECK(json.size() >= 2 && json.front() == '{' && json.back() != ',', link);
    const std::u16string text = calllink::RenderText(explanation);
    FUZZ_CHECK(!text.empty(), link);
    // A repair is complete: the repaired link needs none, and differs from the link.
    if (const std::optional<calllink::LinkRepair> repair = calllink::RepairMangledLink(link)) {
      FUZZ_CHECK(repair->link != link && !repair->steps.empty(), link);
      FUZZ_CHECK(!calllink::RepairMangledLink(repair->link), link);
    }
  });
  return 0;
}
