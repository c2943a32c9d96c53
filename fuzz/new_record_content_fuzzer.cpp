// BuildNewRecordContent, the whole "new" path before any CRM call. The input reads as "TABLE?parameters".
// The parameter text starts with the table's lines; field arrays are both arrays with the same bounds or
// neither, with unique names; a failure is a conversion or variant error.
#include <set>

#include "base/error.h"
#include "base/link_format.h"
#include "base/text.h"
#include "fuzz/fuzz_input.h"
#include "launcher/new_record.h"

namespace {

// Long lists are the hostile-size tests' business; here the rules matter.
constexpr std::size_t kMaxInput = 4096;

void CheckArrays(const FieldArrays& fields, std::u16string_view input) {
  SAFEARRAY* names = fields.Names().Array();
  SAFEARRAY* values = fields.Values().Array();
  FUZZ_CHECK(!names == !values, input);
  if (!names) return;
  const SafeArrayView nameArray(names), valueArray(values);
  const LONG lower = nameArray.LowerBound();
  const LONG upper = nameArray.UpperBound();
  FUZZ_CHECK(lower == 0 && valueArray.LowerBound() == 0 && valueArray.UpperBound() == upper, input);
  std::set<std::u16string> seen;
  for (const LONG i : nameArray.Indices()) {
    const Variant name = nameArray.GetVariant(i);
    FUZZ_CHECK(name.Type() == VT_BSTR, input);
    FUZZ_CHECK(seen.insert(AsciiLower(name.AsString())).second, input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  fuzz::ForEachReading(data, size, [](std::u16string_view input) {
    const auto [table, parameterText] = fuzz::SplitOnce(input, u'?');
    NewRecordContent content;
    try {
      content = BuildNewRecordContent(table, parameterText);
    } catch (const EConvertError&) {
      return;
    } catch (const EVariantError&) {
      return;
    } catch (const ELinkError&) {  // a template or workflow identifier holding a line break
      return;
    }
    const std::u16string head = u"|F|=TABLENAME\r\n" + std::u16string(table) + u"\r\n";
    FUZZ_CHECK(content.parameters.starts_with(head), input);
    FUZZ_CHECK(content.parameters.ends_with(u"\r\n"), input);
    CheckArrays(content.fields, input);
    CheckArrays(content.deferred, input);
    // No items (an empty text, or a NUL first) is the missing-parameter marker, but for an appointment's start.
    const bool noItems = ParseParameterList(parameterText).Count() == 0;
    FUZZ_CHECK(noItems == content.fields.Names().IsMissingParameter() || EqualsIgnoringAsciiCase(table, u"APPOINTMENT"),
               input);
  });
  return 0;
}
