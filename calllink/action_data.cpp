/*
 * Turns a list of optional texts into one string and back, finding each text by its written
 * length, so its content is never searched for separators.
 */
#include "calllink/action_data.h"

namespace calllink {

std::u16string EncodeActionData(const ActionFields& fields) {
  std::u16string out;
  for (const std::optional<std::u16string>& field : fields) {
    if (!field) {
      out += u'-';
      continue;
    }
    for (const char digit : std::to_string(field->size())) out += static_cast<char16_t>(digit);
    out += u':';
    out += *field;
  }
  return out;
}

// Empty data gives an empty list, not none.
std::optional<ActionFields> DecodeActionData(std::u16string_view data) {
  ActionFields fields;
  std::size_t at = 0;
  while (at < data.size()) {
    if (data[at] == u'-') {
      fields.emplace_back();
      ++at;
      continue;
    }
    std::size_t length = 0;
    const std::size_t digits = at;
    for (; at < data.size() && data[at] >= u'0' && data[at] <= u'9'; ++at) {
      // At most nine digits are read, so length stays below 10^9 and cannot overflow.
      if (at - digits >= 9) return std::nullopt;  // no text of a CustomActionData is a billion units long
      length = length * 10 + (data[at] - u'0');
    }
    if (at == digits || at == data.size() || data[at] != u':') return std::nullopt;
    ++at;
    // Here at is at most data.size(), so the subtraction cannot wrap; "5:abc" leaves 3 units and
    // is refused.
    if (data.size() - at < length) return std::nullopt;
    fields.emplace_back(std::u16string(data.substr(at, length)));
    at += length;
  }
  return fields;
}

}  // namespace calllink
