// The call-link format: splitting a link into segments, percent-decoding, and reading a parameter text
// as a list of name=value items. Pure functions on UTF-16 texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits at every "/" and "?"; empty segments remain; an empty link gives no segments. The segments
// are views into the link.
std::vector<std::u16string_view> SplitLink(std::u16string_view link);

// Decodes %XX (bytes) and %uXXXX (UTF-16 code units) escapes, then reads the bytes as UTF-8.
std::u16string PercentDecode(std::u16string_view text);
// The same into `out`, which has room for text.size() characters (the result is never longer); returns
// the number of characters written.
std::size_t PercentDecodeTo(std::u16string_view text, char16_t* out);
// True when PercentDecode gives the text back as it is: it holds no "%" and no surrogate.
bool PercentDecodeLeavesUnchanged(std::u16string_view text);

// The items of an "&"-delimited parameter text, with name=value access. The items' characters are kept
// in one block, so a list costs two allocations however many items it has; the *View accessors lend
// parts of it, valid for as long as the list lives, moved or not (Delete leaves the characters alone).
class ParameterList {
 public:
  ParameterList() = default;  // no items
  explicit ParameterList(const std::vector<std::u16string>& items);

  int Count() const { return static_cast<int>(items_.size()); }
  std::u16string Item(int index) const { return std::u16string(ItemView(index)); }
  std::u16string_view ItemView(int index) const {
    const Span& item = items_[index];
    return std::u16string_view(text_.data() + item.start, item.size);
  }
  // Text before the first "="; empty for an item without "=".
  std::u16string Name(int index) const { return std::u16string(NameView(index)); }
  std::u16string_view NameView(int index) const {
    const Span& item = items_[index];
    return item.equals == std::u16string_view::npos ? std::u16string_view()
                                                    : std::u16string_view(text_.data() + item.start, item.equals);
  }
  // Text after the first "="; empty for an item without "=".
  std::u16string ValueFromIndex(int index) const { return std::u16string(ValueView(index)); }
  std::u16string_view ValueView(int index) const {
    const Span& item = items_[index];
    return item.equals == std::u16string_view::npos
               ? std::u16string_view()
               : std::u16string_view(text_.data() + item.start + item.equals + 1, item.size - item.equals - 1);
  }
  // The value of the first item with "=" whose name equals `name`, ignoring case; empty when none.
  std::u16string Value(std::u16string_view name) const;
  // Index of that item, or -1.
  int IndexOfName(std::u16string_view name) const;
  void Delete(int index);

 private:
  friend ParameterList ParseParameterList(std::u16string_view text);

  // Where an item's characters lie in text_, and where its first "=" lies in the item (npos: none).
  struct Span {
    std::size_t start;
    std::size_t size;
    std::size_t equals;
  };
  void AddItem(std::size_t start);

  std::vector<char16_t> text_;  // not a string: a moved vector keeps its characters where they are
  std::vector<Span> items_;
};

ParameterList ParseParameterList(std::u16string_view text);
