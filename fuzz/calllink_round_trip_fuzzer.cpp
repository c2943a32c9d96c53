// calllink build -> explain: whatever texts build accepts come back from explain exactly as given.
// The input carries the command in its first character and the texts after it, separated by U+0001
// (names and values of "new" and "view" alternate; "edit" takes one text; "nav" the navigator, then views).
#include <algorithm>
#include <vector>

#include "base/error.h"
#include "calllink/explanation.h"
#include "fuzz/fuzz_input.h"
#include "launcher/link_encoding.h"

namespace {

std::vector<std::u16string> Texts(std::u16string_view rest) {
  std::vector<std::u16string> texts;
  for (std::size_t start = 0;;) {
    const std::size_t end = rest.find(u'\x01', start);
    texts.emplace_back(rest.substr(start, end == std::u16string_view::npos ? end : end - start));
    if (end == std::u16string_view::npos) return texts;
    start = end + 1;
  }
}

std::vector<LinkItem> Items(const std::vector<std::u16string>& texts) {
  std::vector<LinkItem> items;
  for (std::size_t i = 0; i + 1 < texts.size(); i += 2) items.push_back({texts[i], texts[i + 1]});
  return items;
}

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

Pairs Sorted(Pairs pairs) {
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

void RoundTrip(std::u16string_view input) {
  if (input.empty()) return;
  const std::vector<std::u16string> texts = Texts(input.substr(1));
  const std::u16string tables[] = {u"ADDRESS", u"APPOINTMENT", u"DOCUMENT", u"EMAILSTORE"};
  const std::u16string& table = tables[input[0] % 4];
  try {
    switch (input[0] % 4) {
      case 0: {  // new
        const std::vector<LinkItem> items = Items(texts);
        // A "(" may make a value a typed value, whose conversion can fail by design.
        for (const LinkItem& item : items)
          if (item.value.find(u'(') != std::u16string::npos) return;
        const calllink::Explanation e = calllink::Explain(BuildNewLink(kDefaultLinkScheme, table, items));
        FUZZ_CHECK(e.newRecord && e.ReachesCrm(), input);
        Pairs expected, got;
        for (const LinkItem& item : items) expected.emplace_back(item.name, item.value);
        for (const NewRecordItem& item : e.newRecord->content.items) got.emplace_back(item.name, item.text);
        FUZZ_CHECK(Sorted(got) == Sorted(expected), input);
        break;
      }
      case 1: {  // view
        const std::vector<LinkItem> items = Items(texts);
        const calllink::Explanation e = calllink::Explain(BuildViewLink(kDefaultLinkScheme, table, items));
        Pairs expected;
        for (const LinkItem& item : items) expected.emplace_back(item.name, item.value);
        FUZZ_CHECK(e.view && e.view->items == expected, input);
        break;
      }
      case 2: {  // edit
        const calllink::Explanation e = calllink::Explain(BuildEditLink(kDefaultLinkScheme, table, texts[0]));
        FUZZ_CHECK(e.edit && e.parameterText == texts[0], input);
        break;
      }
      default: {  // nav
        const std::vector<std::u16string> views(texts.begin() + 1, texts.end());
        const calllink::Explanation e = calllink::Explain(BuildNavigatorLink(kDefaultLinkScheme, texts[0], views));
        FUZZ_CHECK(e.navigator && e.navigator->name == texts[0], input);
        std::vector<std::u16string> keywords;
        for (const calllink::NavigatorLevel& level : e.navigator->levels) keywords.push_back(level.keyword);
        FUZZ_CHECK(keywords == views, input);
      }
    }
  } catch (const ELinkError&) {
    // Texts the format cannot carry are refused; the unit tables check the reasons.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, RoundTrip);
  return 0;
}
