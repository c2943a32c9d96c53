// DecodeActionData and DecodeKeptSchemeValues (the data the MSI's custom actions hand each other): fields
// that were read encode to a text that reads as the same fields; kept values that were read name a valid
// scheme and pass through their encoding unchanged; any list of fields (U+0001 separates them, U+0002
// alone is an absent one) comes back from its encoding whole.
#include "calllink/action_data.h"
#include "calllink/scheme.h"
#include "calllink/scheme_handover.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, [](std::u16string_view text) {
    if (const std::optional<calllink::ActionFields> fields = calllink::DecodeActionData(text))
      FUZZ_CHECK(calllink::DecodeActionData(calllink::EncodeActionData(*fields)) == fields, text);
    if (const std::optional<calllink::KeptSchemeValues> kept = calllink::DecodeKeptSchemeValues(text)) {
      FUZZ_CHECK(!calllink::SchemeProblem(kept->scheme), text);
      FUZZ_CHECK(calllink::DecodeKeptSchemeValues(calllink::EncodeKeptSchemeValues(*kept)) == kept, text);
    }
    calllink::ActionFields fields;
    for (std::u16string_view rest = text;;) {
      const auto [field, after] = fuzz::SplitOnce(rest, u'\u0001');
      if (field == u"\u0002") {
        fields.emplace_back();
      } else {
        fields.emplace_back(std::u16string(field));
      }
      if (field.size() == rest.size()) break;
      rest = after;
    }
    FUZZ_CHECK(calllink::DecodeActionData(calllink::EncodeActionData(fields)) == fields, text);
  });
  return 0;
}
