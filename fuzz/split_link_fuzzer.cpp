// SplitLink: the segments joined with the delimiters between them give back the link.
#include "base/link_format.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, [](std::u16string_view link) {
    const std::vector<std::u16string_view> segments = SplitLink(link);
    FUZZ_CHECK(link.empty() == segments.empty(), link);
    // For `a/b?c` this goes 1, 2, 3, 4, 5 and ends on the link's size.
    std::size_t at = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const std::u16string_view segment = segments[i];
      FUZZ_CHECK(segment.find_first_of(u"/?") == std::u16string_view::npos, link);
      // `at` cannot be past the end here, where substr would throw: the check below steps over a
      // delimiter only while `at` is less than the size.
      FUZZ_CHECK(link.substr(at, segment.size()) == segment, link);
      at += segment.size();
      if (i + 1 < segments.size()) {
        FUZZ_CHECK(at < link.size() && (link[at] == u'/' || link[at] == u'?'), link);
        ++at;
      }
    }
    FUZZ_CHECK(at == link.size(), link);
  });
  return 0;
}
