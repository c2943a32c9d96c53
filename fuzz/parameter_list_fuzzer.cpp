// ParseParameterList with Name, ValueFromIndex, Value and IndexOfName: an item with "=" is its name, "=",
// its value; a name holds no "="; looking up an item's own name finds that item or an earlier one of the
// same name, and Value gives that item's value; no item holds a NUL.
#include <algorithm>

#include "base/link_format.h"
#include "fuzz/fuzz_input.h"

namespace {

// Enough items for every rule; lookups are linear, so all pairs of a huge list would only slow the run.
constexpr int kLookups = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ForEachReading(data, size, [](std::u16string_view text) {
    ParameterList list = ParseParameterList(text);
    FUZZ_CHECK(!text.empty() || list.Count() == 0, text);
    for (int i = 0; i < list.Count(); ++i) {
      const std::u16string& item = list.Item(i);
      const std::u16string name = list.Name(i);
      const std::u16string value = list.ValueFromIndex(i);
      FUZZ_CHECK(item.find(u'\0') == std::u16string::npos, text);
      FUZZ_CHECK(name.find(u'=') == std::u16string::npos, text);
      if (item.find(u'=') == std::u16string::npos) {
        FUZZ_CHECK(name.empty() && value.empty(), text);
        continue;
      }
      FUZZ_CHECK(item == name + u"=" + value, text);
      if (i >= kLookups) continue;
      const int found = list.IndexOfName(name);
      FUZZ_CHECK(found >= 0 && found <= i, text);
      FUZZ_CHECK(list.Value(name) == list.ValueFromIndex(found), text);
      FUZZ_CHECK(list.Name(found).size() == name.size(), text);
    }
    // A name that is no item's name is missing.
    const std::u16string absent = u"=";
    FUZZ_CHECK(list.IndexOfName(absent) == -1 && list.Value(absent).empty(), text);

    // Deleting keeps the other items in order.
    if (list.Count() > 0) {
      const int count = list.Count();
      const std::u16string last = list.Item(count - 1);
      list.Delete(0);
      FUZZ_CHECK(list.Count() == count - 1, text);
      FUZZ_CHECK(count == 1 || list.Item(count - 2) == last, text);
    }
  });
  return 0;
}
