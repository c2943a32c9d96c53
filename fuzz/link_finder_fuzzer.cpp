// calllink check's finder: any file's bytes, read as every kind of document, give links that begin with
// the scheme and "://", at places inside the file, without an exception or a read out of bounds.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "calllink/link_finder.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int lines = 1 + static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
  for (const calllink::DocumentKind kind : {calllink::DocumentKind::kText, calllink::DocumentKind::kMarkdown,
                                            calllink::DocumentKind::kHtml, calllink::DocumentKind::kMail}) {
    for (const calllink::FoundLink& found : calllink::FindLinks(bytes, kind, u"tarnvik")) {
      const std::u16string& link = found.link;
      FUZZ_CHECK(link.size() > 10 && StartsWithIgnoringAsciiCase(link, u"tarnvik://"), link);
      FUZZ_CHECK(found.line >= 1 && found.line <= lines && found.column >= 1, link);
    }
  }
  return 0;
}
