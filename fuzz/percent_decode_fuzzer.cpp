// PercentDecode: never longer than its input, always well-formed UTF-16 (the bytes are read as strict
// UTF-8), and the identity on ASCII text without "%".
#include "base/link_format.h"
#include "fuzz/fuzz_input.h"

namespace {

bool IsWellFormed(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0xDC00 && text[i] <= 0xDFFF) return false;
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, [](std::u16string_view text) {
    const std::u16string decoded = PercentDecode(text);
    FUZZ_CHECK(decoded.size() <= text.size(), text);
    FUZZ_CHECK(IsWellFormed(decoded), text);

    // The same text with every "%" and non-ASCII character taken out.
    std::u16string plain;
    for (const char16_t c : text)
      if (c < 0x80 && c != u'%') plain.push_back(c);
    FUZZ_CHECK(PercentDecode(plain) == plain, plain);
  });
  return 0;
}
