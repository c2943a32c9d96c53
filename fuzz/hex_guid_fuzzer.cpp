// HexToByteArray, HexGuidToVariant and VariantGuidToHex: a failure is a variant error; bytes that were read
// are written back as "0x" and the same digits in upper case.
#include "base/error.h"
#include "fuzz/fuzz_input.h"
#include "values/typed_values.h"

namespace {

std::u16string HexUpper(std::u16string_view digits) {
  std::u16string upper = u"0x";
  for (const char16_t c : digits) upper.push_back(c >= u'a' && c <= u'f' ? static_cast<char16_t>(c - 0x20) : c);
  return upper;
}

void CheckBytes(std::u16string_view input, std::u16string_view digits, Variant (*convert)(std::u16string_view)) {
  Variant bytes;
  try {
    bytes = convert(input);
  } catch (const EVariantError&) {
    return;
  }
  FUZZ_CHECK(bytes.Type() == (VT_ARRAY | VT_UI1), input);
  FUZZ_CHECK(SafeArrayView(bytes.Array()).LowerBound() == 0, input);
  FUZZ_CHECK(VariantGuidToHex(bytes) == HexUpper(digits), input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, [](std::u16string_view text) {
    CheckBytes(text, text, HexToByteArray);
    CheckBytes(text, text.substr(std::min<std::size_t>(2, text.size())), HexGuidToVariant);
    FUZZ_CHECK(VariantGuidToHex(Variant::FromString(text)).empty(), text);
  });
  return 0;
}
