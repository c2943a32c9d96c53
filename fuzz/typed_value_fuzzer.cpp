// TypedParamValue and CommaListToArray: a value is the text itself or one of the typed values, numbers are
// finite, a failure is a conversion or variant error and nothing else; a comma list joined with its commas
// gives back its text.
#include <cmath>

#include "base/error.h"
#include "fuzz/fuzz_input.h"
#include "values/typed_values.h"

namespace {

void CheckTypedValue(std::u16string_view text) {
  Variant value;
  try {
    value = TypedParamValue(text);
  } catch (const EConvertError&) {
    FUZZ_CHECK(text.find(u'(') != std::u16string_view::npos, text);
    return;
  } catch (const EVariantError&) {
    FUZZ_CHECK(text.find(u'(') != std::u16string_view::npos, text);
    return;
  }
  switch (value.Type()) {
    case VT_BSTR: FUZZ_CHECK(value.AsString() == text, text); break;
    case VT_I4: break;
    case VT_R8: FUZZ_CHECK(std::isfinite(value.AsDouble()), text); break;
    case VT_DATE: FUZZ_CHECK(std::isfinite(value.AsDate()), text); break;
    case VT_ARRAY | VT_UI1: FUZZ_CHECK(SafeArrayView(value.Array()).LowerBound() == 0, text); break;
    default: FUZZ_CHECK(!"unexpected value type", text);
  }
  if (text.find(u'(') == std::u16string_view::npos) FUZZ_CHECK(value.Type() == VT_BSTR, text);
}

void CheckCommaList(std::u16string_view text) {
  const Variant list = CommaListToArray(text);
  SAFEARRAY* array = list.Array();
  const SafeArrayView view(array);
  FUZZ_CHECK(view && view.ElementType() == VT_VARIANT && view.LowerBound() == 0, text);
  std::u16string joined;
  for (LONG i = 0, last = view.UpperBound(); i <= last; ++i) {
    if (i > 0) joined += u',';
    joined += view.GetVariant(i).AsString();
  }
  FUZZ_CHECK(joined == text, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, [](std::u16string_view text) {
    CheckTypedValue(text);
    CheckCommaList(text);
  });
  return 0;
}
