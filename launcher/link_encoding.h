// Writing call links: the inverse of the decoding rules of link_format.h and the commands. Each builder
// returns the link that makes the launcher hand over exactly the given texts, every part encoded for the
// decodings its command applies; what the format cannot carry is an ELinkEncodingError that says which
// part and why. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

inline constexpr char16_t kDefaultLinkScheme[] = u"tarnvik";

// What the link format cannot carry: the ELinkError's message in English, "table \"A B\": spaces and ...",
// and the same in German for the workbench page.
class ELinkEncodingError : public ELinkError {
 public:
  ELinkEncodingError(std::u16string english, std::u16string german)
      : ELinkError(std::move(english)), german_(std::move(german)) {}
  const std::u16string& German() const { return german_; }

 private:
  std::u16string german_;
};

struct LinkItem {
  std::u16string name;
  std::u16string value;
};

// Percent-encodes the UTF-8 bytes of `text` for one PercentDecode: letters, digits and - . _ ~ ( ) ! * '
// , : ; = @ $ stay as they are, every other byte becomes %XX.
std::u16string PercentEncode(std::u16string_view text);

// "new": names are decoded once and values twice, except the value of the first TemplateGUID and the
// first ITDWORKFLOWGUID item (once). Typed values ("int(42)") are texts like any other.
std::u16string BuildNewLink(std::u16string_view scheme, std::u16string_view table, const std::vector<LinkItem>& items);
// "view": names and values decoded once; a value with "&" goes into a quoted item.
std::u16string BuildViewLink(std::u16string_view scheme, std::u16string_view table, const std::vector<LinkItem>& items);
// "edit": a record identifier ("0x" and hexadecimal digits) or a filter condition, decoded once, used whole.
std::u16string BuildEditLink(std::u16string_view scheme, std::u16string_view table, std::u16string_view filter);
// "list": a condition on the table, decoded once, handed to the list component whole ("&" cuts it there,
// which explain says).
std::u16string BuildListLink(std::u16string_view scheme, std::u16string_view table, std::u16string_view condition);
// "nav": the navigator's keyword (or "0x" and a view identifier) and the keywords of the view path.
std::u16string BuildNavigatorLink(std::u16string_view scheme, std::u16string_view navigator,
                                  const std::vector<std::u16string>& views);
